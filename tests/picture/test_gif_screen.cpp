// The screen after gif_decode equals the picture giflib decodes from the
// same file, placed, magnified, clipped and bordered; the DAC holds the
// converted colour tables.
#include <gtest/gtest.h>

#include "gif_reference.h"
#include "gif_samples.h"
#include "gif_test_support.h"

// Test names print the sample's name, not its bytes.
void PrintTo(const GifSample& sample, std::ostream* out) { *out << sample.name; }

namespace {

// Where two screens first differ, and how many pixels do; empty when equal.
std::string screen_difference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int width) {
    if (got.size() != want.size()) return "screen sizes differ";
    size_t first = got.size(), count = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && count++ == 0) first = i;
    if (count == 0) return "";
    return std::to_string(count) + " pixels differ, first at (" + std::to_string(first % width) + ", " +
           std::to_string(first / width) + "): " + std::to_string(got[first]) + " instead of " +
           std::to_string(want[first]);
}

class GifScreenTest : public ::testing::TestWithParam<GifSample> {};

TEST_P(GifScreenTest, ScreenAndDacEqualTheReferencePicture) {
    const GifSample& sample = GetParam();
    gif_test_boot(test_config(sample.screen_width == 320 ? "vga" : "vesa:2048"));
    ASSERT_TRUE(gif_test_enter_screen(sample.screen_width, sample.screen_height));
    std::vector<uint8_t> file = gif_writer_write(sample.picture);
    GifReferenceScreen want;
    ASSERT_TRUE(gif_reference_screen(file, sample.screen_width, sample.screen_height, sample.autoscale,
                                     gif_test_read_dac(), want));
    std::string path = gif_test_file(std::string(sample.name) + ".gif", file);

    EXPECT_EQ(gif_decode(path.c_str(), 0, sample.autoscale), GIF_OK);
    EXPECT_EQ(screen_difference(gif_test_read_screen(), want.pixels, want.width), "");
    EXPECT_EQ(gif_test_read_dac(), want.dac);
}

INSTANTIATE_TEST_SUITE_P(Samples, GifScreenTest, ::testing::ValuesIn(gif_samples()),
                         [](const ::testing::TestParamInfo<GifSample>& info) { return info.param.name; });

// Scale factor and placement by the logical screen size.
TEST(GifPlacement, ScaleAndOriginFollowTheScreen) {
    struct Case {
        uint16_t width, height, screen_width, screen_height;
        bool autoscale;
        int scale, origin_x, origin_y;
    };
    const Case cases[] = {
        {100, 150, 640, 480, true, 3, 170, 15},  // min(6, 3)
        {160, 100, 320, 200, true, 2, 0, 0},
        {100, 60, 320, 200, true, 3, 10, 10},
        {100, 60, 320, 200, false, 1, 110, 70},
        {1023, 10, 320, 200, false, 1, -351, 95},  // -703 / 2 truncates toward zero
        {1023, 10, 320, 200, true, 1, -351, 95},   // never reduced
        {0, 0, 320, 200, true, 1, 160, 100},
        {65535, 65535, 320, 200, false, 1, -32607, -32667},
    };
    for (const Case& c : cases) {
        gif_test_boot(test_config(c.screen_width == 320 ? "vga" : "vesa:2048"));
        ASSERT_TRUE(gif_test_enter_screen(c.screen_width, c.screen_height));
        GifWriterPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        std::string path = gif_test_file("placement.gif", gif_writer_write(picture));
        EXPECT_EQ(gif_decode(path.c_str(), 0, c.autoscale), GIF_OK);
        EXPECT_EQ(gif_scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(gif_origin_x, c.origin_x) << c.width << "x" << c.height;
        EXPECT_EQ(gif_origin_y, c.origin_y) << c.width << "x" << c.height;
    }
}

// The colour conversion's fixed points: resolution field 1 spreads two bits
// over 0 to 63 for a 4-entry table, but a 256-entry table needs more bits
// than the field claims and is simply cut to six bits.
TEST(GifColours, ResolutionFieldOrTableSizeChoosesTheConversion) {
    gif_test_boot(test_config("vga"));
    ASSERT_TRUE(gif_test_enter_screen(320, 200));
    for (size_t entries : {4u, 256u}) {
        GifWriterPicture picture;
        picture.width = picture.height = 1;
        picture.resolution = 1;
        picture.global_table.assign(entries * 3, 0xFF);
        picture.global_table[0] = 0x80;
        picture.global_table[1] = 0xC0;
        picture.global_table[2] = 0x3F;
        std::string path = gif_test_file("colours.gif", gif_writer_write(picture));
        ASSERT_EQ(gif_decode(path.c_str(), 0, 0), GIF_OK);
        std::vector<uint8_t> dac = gif_test_read_dac();
        if (entries == 4) {
            EXPECT_EQ((std::vector<uint8_t>{dac[0], dac[1], dac[2], dac[3]}), (std::vector<uint8_t>{42, 63, 0, 63}));
        } else {
            EXPECT_EQ((std::vector<uint8_t>{dac[0], dac[1], dac[2], dac[3]}), (std::vector<uint8_t>{32, 48, 15, 63}));
        }
    }
}

}  // namespace
