// Interlaced images: the program's first image builds up coarse to fine
// (each received row drawn 8, 4, 2 or 1 rows tall as its pass says); every
// later image, in the same picture or the next, is drawn row by row.
#include <gtest/gtest.h>

#include "gif_test_support.h"
#include "tools/gif_writer.h"

namespace {

constexpr uint16_t IMAGE_WIDTH = 8;
constexpr uint16_t IMAGE_HEIGHT = 16;

// A 16-row interlaced image whose row r is all colour r + 1, with only its
// first `rows` data rows (in stream order) before the end code.
GifWriterImage interlaced_rows(uint16_t left, size_t rows) {
    GifWriterImage image;
    image.left = left;
    image.width = IMAGE_WIDTH;
    image.height = IMAGE_HEIGHT;
    image.interlaced = true;
    std::vector<uint8_t> pixels;
    for (int r = 0; r < IMAGE_HEIGHT; ++r) pixels.insert(pixels.end(), IMAGE_WIDTH, static_cast<uint8_t>(r + 1));
    std::vector<uint8_t> stream = gif_writer_interlace(pixels, IMAGE_WIDTH, IMAGE_HEIGHT);
    stream.resize(rows * IMAGE_WIDTH);
    image.raw = true;
    image.data = gif_writer_sub_blocks(gif_writer_lzw(stream, 5));
    image.min_code_size = 5;
    return image;
}

std::string write_picture(const std::vector<GifWriterImage>& images, uint16_t width = 40,
                          uint16_t height = IMAGE_HEIGHT) {
    GifWriterPicture picture;
    picture.width = width;
    picture.height = height;
    picture.resolution = 4;
    picture.global_table = gif_writer_colours(32);
    picture.images = images;
    return gif_test_file("interlaced.gif", gif_writer_write(picture));
}

// The colour of each screen row at column x, from row y on.
std::vector<uint8_t> column(int x, int y, int rows) {
    std::vector<uint8_t> screen = gif_test_read_screen();
    std::vector<uint8_t> colours;
    for (int i = 0; i < rows; ++i) colours.push_back(screen[static_cast<size_t>(y + i) * 320 + x]);
    return colours;
}

class GifInterlaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gif_test_boot(test_config("vga"));
        ASSERT_TRUE(gif_test_enter_screen(320, 200));
    }
    // The 40x16 logical screen sits at (140, 92) of the 320x200 screen.
    static constexpr int X = 140, Y = 92;
};

TEST_F(GifInterlaceTest, FirstImageFillsCoarseToFine) {
    struct Case {
        size_t rows;
        std::vector<uint8_t> colours;  // of image rows 0 to 15
    };
    const Case cases[] = {
        {1, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2, {1, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9}},
        {3, {1, 1, 1, 1, 5, 5, 5, 5, 9, 9, 9, 9, 9, 9, 9, 9}},
        {4, {1, 1, 1, 1, 5, 5, 5, 5, 9, 9, 9, 9, 13, 13, 13, 13}},
        {5, {1, 1, 3, 3, 5, 5, 5, 5, 9, 9, 9, 9, 13, 13, 13, 13}},
        {8, {1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15}},
        {9, {1, 2, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15}},
        {16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(svga_set_mode(0), 0);
        gif_init();
        std::string path = write_picture({interlaced_rows(0, c.rows)});
        ASSERT_EQ(gif_decode(path.c_str(), 0, 0), GIF_OK);
        EXPECT_EQ(column(X + 3, Y, IMAGE_HEIGHT), c.colours) << c.rows << " rows received";
    }
}

TEST_F(GifInterlaceTest, MagnifiedFirstRowCoversEightRowsTimesTheScale) {
    // A 100x60 logical screen magnified 3 times on 320x200 sits at (10, 10).
    std::string path = write_picture({interlaced_rows(0, 1)}, 100, 60);
    ASSERT_EQ(gif_decode(path.c_str(), 0, 1), GIF_OK);
    ASSERT_EQ(gif_scale, 3);
    std::vector<uint8_t> want(24, 1);
    want.resize(48, 0);
    EXPECT_EQ(column(10 + 3 * IMAGE_WIDTH - 1, 10, 48), want);
}

TEST_F(GifInterlaceTest, LaterImagesAreDrawnRowByRow) {
    std::vector<uint8_t> only_row_0(IMAGE_HEIGHT, 0);
    only_row_0[0] = 1;
    // The second image of the same picture.
    std::string path = write_picture({interlaced_rows(0, IMAGE_HEIGHT), interlaced_rows(20, 1)});
    ASSERT_EQ(gif_decode(path.c_str(), 0, 0), GIF_OK);
    EXPECT_EQ(column(X + 20, Y, IMAGE_HEIGHT), only_row_0);
    EXPECT_EQ(gif_first_image, 0);

    // The next picture of the run.
    ASSERT_EQ(svga_set_mode(0), 0);
    path = write_picture({interlaced_rows(0, 1)});
    ASSERT_EQ(gif_decode(path.c_str(), 0, 0), GIF_OK);
    EXPECT_EQ(column(X, Y, IMAGE_HEIGHT), only_row_0);
}

TEST_F(GifInterlaceTest, ImageWithBadDataKeepsTheFillForTheNext) {
    GifWriterImage broken = interlaced_rows(0, 1);
    broken.data = {1, broken.data[1], 0};  // one byte of data, then the terminator
    ASSERT_EQ(gif_decode(write_picture({broken}).c_str(), 0, 0), GIF_ERR_DATA);
    EXPECT_EQ(gif_first_image, 1);
    ASSERT_EQ(gif_decode(write_picture({interlaced_rows(0, 1)}).c_str(), 0, 0), GIF_OK);
    EXPECT_EQ(column(X, Y + 7, 2), (std::vector<uint8_t>{1, 0}));
}

// Interlaced images of every height up to 17 rows, each row its own
// colour: each data row lands on its own row once the image is complete,
// whether filled progressively (first image) or not.
TEST_F(GifInterlaceTest, EveryHeightEndsExact) {
    for (bool first : {true, false}) {
        for (uint16_t height = 1; height <= 17; ++height) {
            ASSERT_EQ(svga_set_mode(0), 0);
            gif_init();
            gif_first_image = first;
            GifWriterImage image;
            image.width = 3;
            image.height = height;
            image.interlaced = true;
            for (int r = 0; r < height; ++r) image.pixels.insert(image.pixels.end(), 3, static_cast<uint8_t>(r + 1));
            ASSERT_EQ(gif_decode(write_picture({image}, 40, 17).c_str(), 0, 0), GIF_OK);
            std::vector<uint8_t> want;
            for (int r = 0; r < 17; ++r) want.push_back(r < height ? static_cast<uint8_t>(r + 1) : 0);
            EXPECT_EQ(column(140, 91, 17), want) << "height " << height << (first ? ", first image" : "");
        }
    }
}

}  // namespace
