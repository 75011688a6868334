// The LZW decoder on hand-made code streams: the smallest images, the KwKwK
// code, codes no valid stream holds, code sizes out of range, data and files
// that end early, and surplus data; each with the cause the decoder names.
#include <gtest/gtest.h>

#include "gif_test_support.h"
#include "tools/gif_writer.h"

namespace {

using Codes = std::vector<std::pair<int, int>>;  // code and its width in bits

struct LzwCase {
    const char* name;
    uint16_t width, height;
    bool interlaced;
    int min_code_size;
    std::vector<uint8_t> data;  // LZW data, packed into sub-blocks by the case
    GifLzwResult cause;
    std::vector<uint8_t> image;      // the image area afterwards, with one row below it
    bool file_ends_in_data = false;  // the file stops before the closing zero-length sub-block
};

// An image of `width` x `height` at the top left of a 40x20 logical screen,
// on a 320x200 screen (origin 140, 90).
int16_t decode_image(const LzwCase& c) {
    GifWriterPicture picture;
    picture.width = 40;
    picture.height = 20;
    picture.global_table = gif_writer_colours(4);
    GifWriterImage image;
    image.width = c.width;
    image.height = c.height;
    image.interlaced = c.interlaced;
    image.min_code_size = c.min_code_size;
    image.raw = true;
    image.data = gif_writer_sub_blocks(c.data);
    if (c.file_ends_in_data) {
        image.data.pop_back();
        picture.trailer = false;
    }
    picture.images.push_back(image);
    return gif_decode(gif_test_file("lzw.gif", gif_writer_write(picture)).c_str(), 0, 0);
}

std::vector<uint8_t> image_area(uint16_t width, uint16_t height) {
    std::vector<uint8_t> screen = gif_test_read_screen(), area;
    for (int y = 0; y < height + 1; ++y)
        for (int x = 0; x < width; ++x) area.push_back(screen[static_cast<size_t>(90 + y) * 320 + 140 + x]);
    return area;
}

TEST(GifLzw, HandMadeStreams) {
    const LzwCase cases[] = {
        // clear, 1, end at 3 bits: one pixel of colour 1.
        {"one_pixel", 1, 1, false, 2, gif_writer_pack_codes({{4, 3}, {1, 3}, {5, 3}}), GIF_LZW_OK, {1, 0}},
        // The same codes on a wider image never complete its row.
        {"row_never_complete",
         2,
         1,
         false,
         2,
         gif_writer_pack_codes({{4, 3}, {1, 3}, {5, 3}}),
         GIF_LZW_OK,
         {0, 0, 0, 0}},
        // 6 is the entry this code defines: the previous string and its own first pixel.
        {"kwkwk",
         3,
         1,
         false,
         2,
         gif_writer_pack_codes({{4, 3}, {2, 3}, {6, 3}, {5, 3}}),
         GIF_LZW_OK,
         {2, 2, 2, 0, 0, 0}},
        // 3 then 6 ("3 3"), 7 is KwKwK ("3 3 3"): one run across three rows.
        {"run_across_rows",
         2,
         3,
         false,
         2,
         gif_writer_pack_codes({{4, 3}, {3, 3}, {6, 3}, {7, 3}, {5, 4}}),
         GIF_LZW_OK,
         {3, 3, 3, 3, 3, 3, 0, 0}},
        // A code beyond the next entry, and one not defined right after a clear.
        {"code_beyond_table",
         1,
         1,
         false,
         2,
         gif_writer_pack_codes({{4, 3}, {1, 3}, {7, 3}}),
         GIF_LZW_UNDEFINED_CODE,
         {1, 0}},
        {"undefined_after_clear",
         1,
         1,
         false,
         2,
         gif_writer_pack_codes({{4, 3}, {6, 3}, {5, 3}}),
         GIF_LZW_UNDEFINED_CODE,
         {0, 0}},
        {"end_code_first_after_clear", 1, 1, false, 2, gif_writer_pack_codes({{4, 3}, {5, 3}}), GIF_LZW_OK, {0, 0}},
        // Minimum code sizes outside 1 to 11.
        {"code_size_0", 1, 1, false, 0, gif_writer_pack_codes({{1, 2}, {1, 2}, {2, 2}}), GIF_LZW_BAD_CODE_SIZE, {0, 0}},
        {"code_size_12",
         1,
         1,
         false,
         12,
         gif_writer_pack_codes({{4096, 13}, {1, 13}, {4097, 13}}),
         GIF_LZW_BAD_CODE_SIZE,
         {0, 0}},
        // Data that ends before the end code (24 bits, no padding): the
        // completed row stays, the partly filled one is not drawn.
        {"no_end_code",
         2,
         2,
         false,
         2,
         gif_writer_pack_codes({{4, 3}, {1, 3}, {1, 3}, {4, 3}, {2, 3}, {4, 3}, {4, 3}, {4, 3}}),
         GIF_LZW_DATA_ENDED,
         {1, 1, 0, 0, 0, 0}},
        // Surplus rows of a plain image start again at its top row.
        {"surplus_wraps_to_top",
         1,
         2,
         false,
         2,
         gif_writer_pack_codes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}}),
         GIF_LZW_OK,
         {3, 2, 0}},
        // Surplus rows of an interlaced image are not drawn below it.
        {"surplus_interlaced_dropped",
         1,
         2,
         true,
         2,
         gif_writer_pack_codes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}}),
         GIF_LZW_OK,
         {1, 2, 0}},
        // The file ending inside the data, before the end code and after it:
        // what was drawn stays.
        {"file_ends_before_end_code",
         1,
         1,
         false,
         2,
         gif_writer_pack_codes({{4, 3}, {1, 3}}),
         GIF_LZW_FILE_ENDED,
         {1, 0},
         true},
        {"file_ends_after_end_code",
         1,
         1,
         false,
         2,
         gif_writer_pack_codes({{4, 3}, {1, 3}, {5, 3}}),
         GIF_LZW_FILE_ENDED,
         {1, 0},
         true},
        // An image without rows draws nothing.
        {"no_rows", 2, 0, false, 2, gif_writer_pack_codes({{4, 3}, {1, 3}, {1, 3}, {5, 3}}), GIF_LZW_OK, {0, 0}},
    };
    for (const LzwCase& c : cases) {
        gif_test_boot(test_config("vga"));
        ASSERT_TRUE(gif_test_enter_screen(320, 200));
        EXPECT_EQ(decode_image(c), c.cause == GIF_LZW_OK ? GIF_OK : GIF_ERR_DATA) << c.name;
        EXPECT_EQ(gif_lzw_result, c.cause) << c.name;
        EXPECT_EQ(image_area(c.width, c.height), c.image) << c.name;
    }
}

// The code width grows right after entry 2^width - 1 is defined: with a
// minimum code size of 8, codes are 9 bits wide until entry 511 exists.
TEST(GifLzw, CodeWidthGrowsAfterTheLastEntryOfAWidth) {
    // After the clear, the first code defines nothing; each of the next 254
    // defines one of the entries 258 to 511, so the 256th code is 10 bits wide.
    Codes codes = {{256, 9}};
    for (int i = 0; i < 255; ++i) codes.push_back({1, 9});
    codes.insert(codes.end(), {{1, 10}, {2, 10}, {257, 10}});
    gif_test_boot(test_config("vga"));
    ASSERT_TRUE(gif_test_enter_screen(320, 200));
    GifWriterPicture picture;
    picture.width = 257;
    picture.height = 1;
    picture.global_table = gif_writer_colours(256);
    GifWriterImage image;
    image.width = 257;
    image.height = 1;
    image.min_code_size = 8;
    image.raw = true;
    image.data = gif_writer_sub_blocks(gif_writer_pack_codes(codes));
    picture.images.push_back(image);
    ASSERT_EQ(gif_decode(gif_test_file("widths.gif", gif_writer_write(picture)).c_str(), 0, 0), GIF_OK);
    EXPECT_EQ(gif_code_size, 10);
    std::vector<uint8_t> screen = gif_test_read_screen();
    // The 257x1 logical screen sits at (31, 99).
    std::vector<uint8_t> row(screen.begin() + 99 * 320 + 31, screen.begin() + 99 * 320 + 31 + 257);
    std::vector<uint8_t> want(256, 1);
    want.push_back(2);
    EXPECT_EQ(row, want);
}

}  // namespace
