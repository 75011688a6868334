// What gif_decode and gif_probe report, and what a failed decode leaves on
// the screen.
#include <gtest/gtest.h>

#include "gif_reference.h"
#include "gif_samples.h"
#include "gif_test_support.h"

namespace {

// Two images on a 320x200 logical screen, the second one below the first.
GifWriterPicture two_images() {
    GifWriterPicture picture = gif_sample_picture(320, 100, 16, 3, false, 5);
    picture.height = 200;
    picture.images.push_back(gif_sample_image(0, 100, 320, 100, 16, 11));
    return picture;
}

// The screen the reference shows for the picture (giflib needs the trailer).
std::vector<uint8_t> reference(GifWriterPicture picture) {
    picture.trailer = true;
    GifReferenceScreen want;
    EXPECT_TRUE(gif_reference_screen(gif_writer_write(picture), 320, 200, false, gif_test_read_dac(), want));
    want.pixels.resize(320 * 200);
    return want.pixels;
}

GifWriterPicture first_image_only() {
    GifWriterPicture picture = two_images();
    picture.images.pop_back();
    picture.trailer = false;
    return picture;
}

class GifResultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gif_test_boot(test_config("vga"));
        ASSERT_TRUE(gif_test_enter_screen(320, 200));
    }
    int16_t decode(const std::vector<uint8_t>& file, uint32_t position = 0) {
        return gif_decode(gif_test_file("result.gif", file).c_str(), position, 0);
    }
};

TEST_F(GifResultTest, NotAGifLeavesScreenAndColoursAlone) {
    const std::vector<std::vector<uint8_t>> files = {
        {'X', 'I', 'F', '8', '9', 'a'},  // wrong first byte
        {'G', 'I', 'X', '8', '9', 'a'},  // wrong third byte
        {'G'},                           // ends after one byte
        {},
    };
    std::vector<uint8_t> dac = gif_test_read_dac();
    for (const auto& file : files) {
        EXPECT_EQ(decode(file), GIF_ERR_NOT_GIF);
        int16_t width = 7, height = 8;
        EXPECT_EQ(gif_probe(gif_test_file("result.gif", file).c_str(), 0, &width, &height), GIF_ERR_NOT_GIF);
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 8);
    }
    EXPECT_EQ(gif_test_read_screen(), std::vector<uint8_t>(320 * 200, 0));
    EXPECT_EQ(gif_test_read_dac(), dac);
}

TEST_F(GifResultTest, MissingFileCannotBeOpened) {
    int16_t width = 7, height = 8;
    EXPECT_EQ(gif_decode("/nonexistent/PICTURE.GIF", 0, 0), GIF_ERR_OPEN);
    EXPECT_EQ(gif_probe("/nonexistent/PICTURE.GIF", 0, &width, &height), GIF_ERR_OPEN);
}

TEST_F(GifResultTest, AnyVersionIsAccepted) {
    GifWriterPicture picture = gif_sample_picture(20, 10, 4, 1);
    picture.version = "12x";
    EXPECT_EQ(decode(gif_writer_write(picture)), GIF_OK);
    picture.version = "89a";
    EXPECT_EQ(gif_test_read_screen(), reference(picture));
}

TEST_F(GifResultTest, StreamEndingWhereABlockCouldStartIsComplete) {
    GifWriterPicture picture = two_images();
    picture.trailer = false;
    EXPECT_EQ(decode(gif_writer_write(picture)), GIF_OK);
    EXPECT_EQ(gif_test_read_screen(), reference(picture));
}

TEST_F(GifResultTest, StrayByteBetweenBlocksKeepsWhatWasDrawn) {
    std::vector<uint8_t> file = gif_writer_write(first_image_only());
    std::vector<uint8_t> drawn = reference(first_image_only());
    std::vector<uint8_t> whole = gif_writer_write(two_images());
    std::vector<uint8_t> rest(whole.begin() + static_cast<ptrdiff_t>(file.size()), whole.end());
    file.push_back(0x00);  // between the first image and the second
    file.insert(file.end(), rest.begin(), rest.end());
    EXPECT_EQ(decode(file), GIF_ERR_DATA);
    EXPECT_EQ(gif_lzw_result, GIF_LZW_OK);  // the walk, not the image data, failed
    EXPECT_EQ(gif_test_read_screen(), drawn);
}

// The second image's data cut after each of its sub-blocks: the first image
// and the rows of the second completed before the cut are on the screen,
// nothing else.
TEST_F(GifResultTest, TruncatedImageDataKeepsTheCompletedRows) {
    std::vector<uint8_t> whole = gif_writer_write(two_images());
    std::vector<uint8_t> without_second = reference(first_image_only());
    std::vector<uint8_t> with_second = reference(two_images());
    size_t block = gif_writer_write(first_image_only()).size() + 10 + 1;  // after descriptor and code size
    int rows_drawn = 0;
    for (; whole[block] != 0; block += 1 + whole[block]) {
        ASSERT_EQ(svga_set_mode(0), 0);
        std::vector<uint8_t> file(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(block));
        ASSERT_EQ(decode(file), GIF_ERR_DATA) << "cut at " << block;
        EXPECT_EQ(gif_lzw_result, GIF_LZW_FILE_ENDED) << "cut at " << block;
        std::vector<uint8_t> screen = gif_test_read_screen();
        auto row_equals = [&](const std::vector<uint8_t>& want, int row) {
            return std::equal(screen.begin() + row * 320, screen.begin() + (row + 1) * 320, want.begin() + row * 320);
        };
        int row = 100;
        while (row < 200 && row_equals(with_second, row)) ++row;
        EXPECT_GE(row, rows_drawn) << "cut at " << block;
        rows_drawn = row;
        for (int r = 0; r < 200; ++r)
            EXPECT_TRUE(row_equals(r < row ? with_second : without_second, r)) << "cut at " << block << ", row " << r;
    }
    EXPECT_GT(rows_drawn, 190);
}

// The file ending inside an extension's sub-blocks ends the walk as an end
// of file between blocks does: complete, with the image before it drawn.
TEST_F(GifResultTest, TruncatedExtensionEndsThePicture) {
    GifWriterPicture picture = gif_sample_picture(20, 10, 4, 1);
    std::vector<uint8_t> file = gif_writer_write(picture);
    file.pop_back();
    for (uint8_t b : std::initializer_list<uint8_t>{0x21, 0xFE, 0x05, 'a', 'b'}) file.push_back(b);
    EXPECT_EQ(decode(file), GIF_OK);
    EXPECT_EQ(gif_test_read_screen(), reference(picture));
}

TEST_F(GifResultTest, PictureInsideALargerFileDecodesAsAtItsStart) {
    std::vector<uint8_t> picture = gif_writer_write(two_images());
    std::vector<uint8_t> file(70000, 'G');
    file.insert(file.end(), picture.begin(), picture.end());
    file.insert(file.end(), 5000, 0xEE);
    ASSERT_EQ(decode(file, 70000), GIF_OK);
    std::vector<uint8_t> at_position = gif_test_read_screen();
    ASSERT_EQ(svga_set_mode(0), 0);
    ASSERT_EQ(decode(picture), GIF_OK);
    EXPECT_EQ(at_position, gif_test_read_screen());
    EXPECT_EQ(at_position, reference(two_images()));

    int16_t width = 0, height = 0;
    EXPECT_EQ(gif_probe(gif_test_file("result.gif", file).c_str(), 70000, &width, &height), GIF_OK);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(decode(file, 69999), GIF_ERR_NOT_GIF);
    EXPECT_EQ(decode(file, 90000), GIF_ERR_NOT_GIF);  // past the end of the file
}

}  // namespace

// Too little memory for the stream buffer or the string table:
// GIF_ERR_MEMORY, with everything allocated given back.
TEST(GifMemory, TooLittleMemoryIsReportedAndNothingIsKept) {
    std::vector<uint8_t> file = gif_writer_write(gif_sample_picture(20, 10, 4, 1));
    for (uint32_t limit_kb : {8u, 12u, 16u, 20u, 57u}) {
        MachineConfig config = test_config("vga");
        config.memory_kb = limit_kb;
        gif_test_boot(config);
        ASSERT_TRUE(gif_test_enter_screen(320, 200));
        EXPECT_EQ(gif_decode(gif_test_file("memory.gif", file).c_str(), 0, 0), GIF_ERR_MEMORY) << limit_kb;
        void* all = dos_alloc(limit_kb * 1024);
        EXPECT_NE(all, nullptr) << "memory kept after a failed decode, limit " << limit_kb << " KB";
        dos_free(all);
    }
    MachineConfig config = test_config("vga");
    config.memory_kb = 58;  // stream buffer and string table: 10 + 4096 x 12 bytes
    gif_test_boot(config);
    ASSERT_TRUE(gif_test_enter_screen(320, 200));
    EXPECT_EQ(gif_decode(gif_test_file("memory.gif", file).c_str(), 0, 0), GIF_OK);
}
