// The kit on a plain VGA card and on a machine without a VGA BIOS: modes,
// rows in video memory and on the rendered screen, palette timing,
// clearing and the text modes.
#include <gtest/gtest.h>

#include <array>

#include "pc/clock.h"
#include "pc/memory.h"
#include "pc/pc.h"
#include "pc/ports.h"
#include "pc/screen.h"
#include "snapshot_png.h"
#include "svga/svga.h"
#include "test_machine.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// Every test boots through here, so each call starts a fresh machine; svga_init runs after the
// boot so the kit's detection sees the configured adapter, and the row count decides the start-up
// text screen.
void boot_kit(const char* adapter = "vga", int text_rows = 25) {
    MachineConfig config = test_config(adapter);
    config.text_rows = text_rows;
    test_boot(config);
    svga_init();
}

// Sets the DAC read index at 0x3C7 and takes red, green and blue from 0x3C9; the index moves on
// after the third byte, so each call writes it again.
Rgb dac_entry(uint8_t index) {
    port_out(0x3C7, index);
    Rgb rgb;
    for (uint8_t& c : rgb) c = port_in(0x3C9);
    return rgb;
}

// What the monitor shows for a 6-bit DAC entry.
Rgb shown(const Rgb& dac) {
    // Each 6-bit component goes through dac_shown, so comparisons with rendered pixels hold
    // whatever scaling the renderer uses.
    Rgb rgb;
    for (int i = 0; i < 3; ++i) rgb[i] = dac_shown(dac[i]);
    return rgb;
}

// Row-major, three bytes per pixel: (100, 150) on a 320-wide image starts at byte (150 * 320 +
// 100) * 3 = 144300. Coordinates are not checked.
Rgb pixel(const ScreenImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    return {p[0], p[1], p[2]};
}

// A palette in which every entry has its own colour.
std::vector<uint8_t> distinct_palette() {
    // Red is the low six bits, green marks the quarter of 256 (5, 21, 37 or 53), blue is 63 minus
    // red, so every component stays 6-bit and no two entries match; index 70 gives 6, 21, 57.
    std::vector<uint8_t> rgb(768);
    for (int i = 0; i < 256; ++i) {
        rgb[i * 3] = static_cast<uint8_t>(i & 63);
        rgb[i * 3 + 1] = static_cast<uint8_t>((i >> 6) * 16 + 5);
        rgb[i * 3 + 2] = static_cast<uint8_t>(63 - (i & 63));
    }
    return rgb;
}

bool in_retrace() { return port_in(0x3DA) & 0x08; }

// Requests 3, -1, 2 and 7 all end in mode 0 at 320x200, and 6 enters 360x480; a plain card always
// reports no Super VGA, 256 KB and the no-op bank routine.
TEST(SvgaPlainVga, OnlyModes0And6AreEnteredAndDetectionFindsNoSuperVga) {
    struct {
        int16_t request, entered;
        uint16_t width, height;
    } cases[] = {{3, 0, 320, 200}, {6, 6, 360, 480}, {-1, 0, 320, 200}, {2, 0, 320, 200}, {7, 0, 320, 200}};
    for (auto c : cases) {
        boot_kit();
        EXPECT_EQ(svga_set_mode(c.request), c.entered) << "request " << c.request;
        EXPECT_EQ(svga_current_mode(), c.entered);
        EXPECT_EQ(svga_max_x() + 1, c.width);
        EXPECT_EQ(svga_max_y() + 1, c.height);
        EXPECT_EQ(svga_max_colour(), 255);
        EXPECT_EQ(svga_adapter.found, 0);
        EXPECT_EQ(svga_video_memory_kb(), 256);
        EXPECT_EQ(svga_adapter.bank_routine, svga_bank_none);
        ScreenImage image;
        ASSERT_TRUE(screen_render(image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
    }
}

// With no VGA BIOS both requests fail with -1 and the current mode reads -1 too, so there is no
// fallback mode.
TEST(SvgaPlainVga, WithoutAVgaBiosNoModeIsEntered) {
    boot_kit("none");
    EXPECT_EQ(svga_set_mode(0), -1);
    EXPECT_EQ(svga_current_mode(), -1);
    EXPECT_EQ(svga_set_mode(6), -1);
}

TEST(SvgaPlainVga, Mode0RowsLandInVideoMemoryAndOnScreenInTheDacColours) {
    boot_kit();
    ASSERT_EQ(svga_set_mode(0), 0);
    auto palette = distinct_palette();
    svga_set_palette(palette.data(), 0, 256);
    uint8_t row[64];
    // Values 1, 5, ..., 253 are all non-zero, so the zero bytes on both sides show the run neither
    // starts early nor spills over.
    for (int i = 0; i < 64; ++i) row[i] = static_cast<uint8_t>(i * 4 + 1);
    svga_write_row(100, 150, 64, row, SVGA_OP_COPY);
    uint8_t screen[66];
    // Mode 0 is linear, one byte per pixel: the byte before the run is at 150 * 320 + 99 = 48099.
    mem_read_block(0xA000, 150 * 320 + 99, screen, 66);
    EXPECT_EQ(screen[0], 0);
    EXPECT_TRUE(std::equal(row, row + 64, screen + 1));
    EXPECT_EQ(screen[65], 0);

    ScreenImage image;
    ASSERT_TRUE(screen_render(image));
    for (int i = 0; i < 64; ++i) EXPECT_EQ(pixel(image, 100 + i, 150), shown(dac_entry(row[i]))) << i;
    EXPECT_EQ(pixel(image, 99, 150), shown(dac_entry(0)));
    EXPECT_EQ(pixel(image, 100, 149), shown(dac_entry(0)));

    // XOR gives 0x0F^0x3C = 0x33, 0xF0^0x3C = 0xCC, 0x55^0xAA = 0xFF; OR on the last row gives
    // 0x3F, 0xFC, 0xFF.
    const uint8_t a[3] = {0x0F, 0xF0, 0x55};
    const uint8_t b[3] = {0x3C, 0x3C, 0xAA};
    svga_write_row(0, 0, 3, a, SVGA_OP_COPY);
    svga_write_row(0, 0, 3, b, SVGA_OP_XOR);
    EXPECT_EQ(mem_read8(0xA000, 0), 0x33);
    EXPECT_EQ(mem_read8(0xA000, 1), 0xCC);
    EXPECT_EQ(mem_read8(0xA000, 2), 0xFF);
    svga_write_row(0, 199, 3, a, SVGA_OP_COPY);
    svga_write_row(0, 199, 3, b, SVGA_OP_OR);
    EXPECT_EQ(mem_read8(0xA000, 199 * 320), 0x3F);
    EXPECT_EQ(mem_read8(0xA000, 199 * 320 + 1), 0xFC);
    EXPECT_EQ(mem_read8(0xA000, 199 * 320 + 2), 0xFF);
    // Operation 3 is none of the named operations, and the byte keeps 0x3F.
    svga_write_row(0, 199, 3, b, 3);
    EXPECT_EQ(mem_read8(0xA000, 199 * 320), 0x3F);
}

TEST(SvgaPlainVga, Mode6IsA360x480ScreenThatRowsReachAtTheirPlace) {
    boot_kit();
    ASSERT_EQ(svga_set_mode(6), 6);
    auto palette = distinct_palette();
    svga_set_palette(palette.data(), 0, 256);
    // 37 pixels from x 5 end at x 41, so the run neither starts nor ends on a multiple of four.
    std::vector<uint8_t> row(37);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 7 + 3);
    std::vector<uint8_t> right_edge(10, 0xC8);
    svga_write_row(5, 100, static_cast<uint16_t>(row.size()), row.data(), SVGA_OP_COPY);
    // Ten pixels from x 350 on row 479 reach the last column and the last row.
    svga_write_row(350, 479, 10, right_edge.data(), SVGA_OP_COPY);
    // Copying four bytes and then XOR-ing the same four leaves the start of row 0 zero, which the
    // checks at y 0 rely on.
    svga_write_row(0, 0, 4, row.data(), SVGA_OP_COPY);
    svga_write_row(0, 0, 4, row.data(), SVGA_OP_XOR);  // back to 0
    // OR onto a zeroed row leaves row[0..2] at x 1 to 3, hence the comparison with row[x - 1].
    svga_write_row(1, 1, 3, row.data(), SVGA_OP_OR);

    ScreenImage image;
    ASSERT_TRUE(screen_render(image));
    ASSERT_EQ(image.width, 360u);
    ASSERT_EQ(image.height, 480u);
    const Rgb black = shown(dac_entry(0));
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(pixel(image, 5 + i, 100), shown(dac_entry(row[i]))) << i;
    EXPECT_EQ(pixel(image, 4, 100), black);
    EXPECT_EQ(pixel(image, 5 + row.size(), 100), black);
    EXPECT_EQ(pixel(image, 5, 99), black);
    EXPECT_EQ(pixel(image, 5, 101), black);
    for (uint32_t x = 350; x < 360; ++x) EXPECT_EQ(pixel(image, x, 479), shown(dac_entry(0xC8))) << x;
    for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(pixel(image, x, 0), black) << x;
    for (uint32_t x = 1; x < 4; ++x) EXPECT_EQ(pixel(image, x, 1), shown(dac_entry(row[x - 1]))) << x;

    // The kit leaves all four planes enabled, as the mode set did.
    port_out(0x3C4, 0x02);
    EXPECT_EQ(port_in(0x3C5) & 0x0F, 0x0F);
}

TEST(SvgaPlainVga, PaletteWaitsForTheEndOfARetraceAndTheStartOfTheNext) {
    boot_kit();
    ASSERT_EQ(svga_set_mode(0), 0);
    // The first loop waits out any retrace under way and the second stops at the next one's start,
    // so retrace_start is a true start of retrace.
    while (in_retrace()) {
    }
    while (!in_retrace()) {
    }
    uint64_t retrace_start = clock_now();
    // Nanoseconds per frame on the virtual clock; at 70 Hz that is 14285714.
    uint64_t frame = 1'000'000'000ull / screen_refresh_hz();
    Rgb before2 = dac_entry(2);
    Rgb before255 = dac_entry(255);
    const uint8_t block[6] = {1, 2, 3, 60, 61, 62};
    // The load waits for this retrace to end and the next to begin, so it finishes at least one
    // frame after retrace_start and, by the bound, within 200 us of that.
    svga_set_palette(block, 0, 2);
    uint64_t loaded = clock_now();
    EXPECT_GE(loaded, retrace_start + frame);
    EXPECT_LT(loaded, retrace_start + frame + 200'000);  // right at the next retrace's start
    EXPECT_TRUE(in_retrace());
    EXPECT_EQ(dac_entry(0), (Rgb{1, 2, 3}));
    EXPECT_EQ(dac_entry(1), (Rgb{60, 61, 62}));
    EXPECT_EQ(dac_entry(2), before2);
    EXPECT_EQ(dac_entry(255), before255);
}

// A read handler for 0x3DA that keeps bit 3 clear, so a retrace never starts.
uint8_t never_in_retrace(uint16_t) { return 0x00; }

TEST(SvgaPlainVga, PaletteWaitsAreBoundedWhenNoRetraceComes) {
    boot_kit("none");  // nothing answers at 0x3DA: it reads 0xFF, always "in retrace"
    uint64_t start = clock_now();
    const uint8_t block[3] = {1, 2, 3};
    // With status stuck at 0xFF the wait for a retrace to end never finishes; the call must still
    // return within half a second of virtual time.
    svga_set_palette(block, 0, 1);
    EXPECT_LT(clock_now() - start, 500'000'000u);

    boot_kit();
    // Now the status stays clear, so the wait for a start never finishes; the palette must still
    // be loaded after the bounded wait.
    ports_map(0x3DA, 0x3DA, never_in_retrace, nullptr);
    start = clock_now();
    svga_set_palette(block, 0, 1);
    EXPECT_LT(clock_now() - start, 500'000'000u);
    EXPECT_EQ(dac_entry(0), (Rgb{1, 2, 3}));
}

// Keeps the first eight bank numbers; the call count goes on past eight, so extra calls show in
// the count without writing beyond the array.
uint16_t counted_banks[8];
int counted_bank_calls = 0;
void counting_bank(uint16_t bank) {
    svga_bank_none(bank);
    if (counted_bank_calls < 8) counted_banks[counted_bank_calls] = bank;
    ++counted_bank_calls;
}

// 256 KB in 64 KB windows: four fills.  In mode 0 the chain-4 window shows
// 64 KB of it (every plane's first 16 KB), all of which the fills clear;
// in mode 6 each fill writes all four planes, the whole memory.
TEST(SvgaPlainVga, ClearingFillsTheWindowOncePer64KbOfMemory) {
    boot_kit();
    ASSERT_EQ(svga_set_mode(0), 0);
    // 0x5A marks untouched bytes, so any byte the clear misses is seen.
    mem_fill(0xA000, 0, 0x5A, 0x10000);
    counted_bank_calls = 0;
    svga_adapter.bank_routine = counting_bank;
    svga_clear_video_memory(0x21);
    // 256 KB over 64 KB windows: banks 0 to 3, one call each, in order.
    ASSERT_EQ(counted_bank_calls, 4);
    for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(counted_banks[i], i);
    std::vector<uint8_t> window(0x10000);
    mem_read_block(0xA000, 0, window.data(), 0x10000);
    EXPECT_EQ(std::count(window.begin(), window.end(), 0x21), 0x10000);

    ASSERT_EQ(svga_set_mode(6), 6);
    for (uint8_t plane = 0; plane < 4; ++plane) {
        // Map mask, index 2, with one plane bit in the high byte: plane 2 gives 0x0402, so each
        // plane holds its own 0x40 + plane.
        port_out16(0x3C4, static_cast<uint16_t>(0x02 | (1 << plane) << 8));
        mem_fill(0xA000, 0, static_cast<uint8_t>(0x40 + plane), 0x10000);
    }
    port_out16(0x3C4, 0x0F02);
    svga_clear_video_memory(0);
    for (uint8_t plane = 0; plane < 4; ++plane) {
        // Read map select, index 4, with the plane number in the high byte: plane 3 gives 0x0304.
        port_out16(0x3CE, static_cast<uint16_t>(0x04 | plane << 8));
        mem_read_block(0xA000, 0, window.data(), 0x10000);
        EXPECT_EQ(std::count(window.begin(), window.end(), 0), 0x10000) << "plane " << int(plane);
    }
}

// Mode 3 in the low byte, with 0x100 added for the 50-row screen.
TEST(SvgaPlainVga, TheStartUpTextModeWordCarriesTheRowCount) {
    boot_kit("vga", 25);
    EXPECT_EQ(svga_get_text_mode(), 0x003);
    boot_kit("vga", 50);
    EXPECT_EQ(svga_get_text_mode(), 0x103);
}

TEST(SvgaPlainVga, RestoringA50RowWordLoadsThe8x8FontAgain) {
    boot_kit("vga", 50);
    svga_saved_text_mode = svga_get_text_mode();
    ASSERT_EQ(svga_set_mode(0), 0);
    svga_restore_text_mode();
    EXPECT_EQ(bda_read8(BDA_VIDEO_MODE), 3);
    EXPECT_EQ(bda_read8(BDA_ROWS_MINUS_ONE), 49);
    EXPECT_EQ(bda_read8(BDA_CHAR_HEIGHT), 8);
    // Bit 0 of the video control byte goes with the 8x8 font, and the rendered height is 50 * 8 =
    // 400.
    EXPECT_EQ(bda_read8(BDA_VIDEO_CONTROL) & 0x01, 0x01);
    EXPECT_EQ(svga_get_text_mode(), 0x103);
    ScreenImage image;
    ASSERT_TRUE(screen_render(image));
    EXPECT_EQ(image.height, 400u);
}

TEST(SvgaPlainVga, Restoring3SetsColourVideoBitsAndA25RowScreen) {
    boot_kit("vga", 25);
    bda_write16(BDA_EQUIPMENT, static_cast<uint16_t>(bda_read16(BDA_EQUIPMENT) | 0x30));  // as if monochrome
    ASSERT_EQ(svga_set_mode(6), 6);
    svga_restore_text_mode();
    // Restoring mode 3 puts equipment bits 4-5 back at 0x20 and gives 25 rows of 16 lines with
    // video control bit 0 clear.
    EXPECT_EQ(bda_read16(BDA_EQUIPMENT) & 0x30, 0x20);
    EXPECT_EQ(bda_read8(BDA_VIDEO_MODE), 3);
    EXPECT_EQ(bda_read8(BDA_ROWS_MINUS_ONE), 24);
    EXPECT_EQ(bda_read8(BDA_CHAR_HEIGHT), 16);
    EXPECT_EQ(bda_read8(BDA_VIDEO_CONTROL) & 0x01, 0x00);
    EXPECT_EQ(svga_get_text_mode(), 3);
}

TEST(SvgaPlainVga, Mode3ShowsCharactersInTheirAttributeColours) {
    boot_kit();
    ASSERT_EQ(svga_set_mode(0), 0);
    svga_restore_text_mode();
    // 'A' and a box-drawing corner, yellow on blue; then a blank cell.
    mem_write16(0xB800, 0, 0x1E41);
    mem_write16(0xB800, 2, 0x1EC9);
    mem_write16(0xB800, 4, 0x1E20);
    ScreenImage image;
    ASSERT_TRUE(screen_render(image));
    ASSERT_TRUE(image.text);
    uint32_t cell_width = image.width / 80, cell_height = image.height / 25;
    // Attribute colours 14 and 1 go through DAC entries 0x3E and 0x01.
    const Rgb yellow = shown(dac_entry(0x3E)), blue = shown(dac_entry(0x01));
    for (uint32_t cell = 0; cell < 3; ++cell) {
        int ink = 0, paper = 0;
        for (uint32_t y = 0; y < cell_height; ++y)
            for (uint32_t x = 0; x < cell_width; ++x) {
                Rgb p = pixel(image, cell * cell_width + x, y);
                ink += p == yellow;
                paper += p == blue;
            }
        // Every pixel of the three cells is ink or paper; the letter and corner need over ten ink
        // pixels, the blank none.
        EXPECT_EQ(ink + paper, int(cell_width * cell_height)) << "cell " << cell;
        if (cell < 2) EXPECT_GT(ink, 10) << "cell " << cell;
        else EXPECT_EQ(ink, 0);
    }
}

}  // namespace
