// Row table, pixel runs and clearing on banked memory: where each byte of a
// run lands, and which banks are selected on the way.
#include <gtest/gtest.h>

#include <numeric>

#include "fake_hardware.h"
#include "svga/svga.h"
#include "test_machine.h"

namespace {

// A 640x480 screen with one byte per pixel, as mode 2 leaves it.
void banked_640x480(uint16_t step_kb) {
    // Sets the kit's globals by hand as mode 2 would, then builds the row table, which reads them
    // and so must come last.
    test_boot("vga");
    svga_init();
    fake_vram_install(step_kb);
    svga_adapter.memory_kb = 1024;
    svga_mode = 2;
    svga_width = 640;
    svga_bytes_per_line = 640;
    svga_height = 480;
    svga_granularity_kb = step_kb;
    svga_build_row_table();
}

// Consecutive bytes from the seed, wrapping past 255: seed 102 gives 102 to 255, then 0 onwards.
std::vector<uint8_t> pattern(size_t count, uint8_t seed) {
    std::vector<uint8_t> pixels(count);
    std::iota(pixels.begin(), pixels.end(), seed);
    return pixels;
}

bool vram_holds(uint32_t linear, const std::vector<uint8_t>& pixels) {
    return std::equal(pixels.begin(), pixels.end(), fake_vram().begin() + linear);
}

// Row 102 starts at 102 * 640 = 65280, still bank 0; row 103 at 65920 = 65536 + 384. With a 4 KB
// step banks count in 4 KB units: 65280 = 15 * 4096 + 3840.
TEST(SvgaRowTable, HoldsOffsetAndBankOfEachRowStart) {
    banked_640x480(64);
    EXPECT_EQ(svga_row_table[102].offset, 65280);
    EXPECT_EQ(svga_row_table[102].bank, 0);
    EXPECT_EQ(svga_row_table[103].offset, 384);
    EXPECT_EQ(svga_row_table[103].bank, 1);
    EXPECT_EQ(svga_row_table[479].offset, (479 * 640) % 65536);
    EXPECT_EQ(svga_row_table[479].bank, 479 * 640 / 65536);
    banked_640x480(4);  // a 4 KB step keeps every row start below 4096
    EXPECT_EQ(svga_row_table[102].offset, 3840);
    EXPECT_EQ(svga_row_table[102].bank, 15);
}

// Height 0 builds nothing, so the marker in entry 1023 survives; with height 2048 entry 1023 still
// gets 1023 * 1280 = 1309440, bank 19, offset 64256.
TEST(SvgaRowTable, NeverBuildsPastItsThousandAndTwentyFourRows) {
    banked_640x480(64);
    svga_row_table[1023] = {1, 1};
    svga_height = 0;
    svga_build_row_table();
    EXPECT_EQ(svga_row_table[1023].offset, 1);  // nothing built
    svga_height = 2048;
    svga_bytes_per_line = 1280;
    svga_build_row_table();
    EXPECT_EQ(svga_row_table[1023].bank, 1023 * 1280 / 65536);
    EXPECT_EQ(svga_row_table[1023].offset, 1023 * 1280 % 65536);
}

// The rows of a 640-wide mode that cross the end of a 64 KB bank are split
// at the exact byte, the rest going to offset 0 of the next bank.
TEST(SvgaWriteRow, RowsAcrossABankEndAreSplitAtTheExactByte) {
    // Each of these rows crosses a 64 KB boundary: row 204 spans 130560 to 131199, across 131072.
    for (int16_t y : {102, 204, 307, 409}) {
        SCOPED_TRACE(y);
        banked_640x480(64);
        auto pixels = pattern(640, static_cast<uint8_t>(y));
        svga_write_row(0, y, 640, pixels.data(), SVGA_OP_COPY);
        uint32_t start = y * 640u;
        uint16_t first_bank = static_cast<uint16_t>(start >> 16);
        EXPECT_EQ(fake_banks_selected(), (std::vector<uint16_t>{first_bank, static_cast<uint16_t>(first_bank + 1)}));
        EXPECT_TRUE(vram_holds(start, pixels));
        // Zero on both sides shows no byte landed before the start or past the end.
        EXPECT_EQ(fake_vram()[start - 1], 0);
        EXPECT_EQ(fake_vram()[start + 640], 0);
    }
}

TEST(SvgaWriteRow, ARunThatStartsPastTheBankEndGoesToTheNextBankWhole) {
    banked_640x480(64);
    auto pixels = pattern(40, 1);
    svga_write_row(300, 102, 40, pixels.data(), SVGA_OP_COPY);  // 65280 + 300 = bank 1, offset 44
    // The whole run lies past the bank end, so there is no split and only bank 1 is selected,
    // linear 65580.
    EXPECT_EQ(fake_banks_selected(), std::vector<uint16_t>{1});
    EXPECT_TRUE(vram_holds(65580, pixels));
}

TEST(SvgaWriteRow, WithA4KbStepARowIsOneRunFromItsOwnBank) {
    banked_640x480(4);
    auto pixels = pattern(640, 9);
    svga_write_row(0, 102, 640, pixels.data(), SVGA_OP_COPY);
    // Row 102 starts at offset 3840 of bank 15 and its 640 bytes reach 4480, inside the 64 KB
    // window, so one select and no split.
    EXPECT_EQ(fake_banks_selected(), std::vector<uint16_t>{15});
    EXPECT_TRUE(vram_holds(15 * 4096 + 3840, pixels));
}

TEST(SvgaWriteRow, OperationsCombinePixelsWithTheScreen) {
    banked_640x480(64);
    const uint8_t first[4] = {0x0F, 0xF0, 0x55, 0x00};
    const uint8_t second[4] = {0xFF, 0x0F, 0x0F, 0x81};
    uint32_t at = 10 * 640 + 5;
    svga_write_row(5, 10, 4, first, SVGA_OP_COPY);
    svga_write_row(5, 10, 4, second, SVGA_OP_XOR);
    // XOR: 0x0F^0xFF = 0xF0, 0xF0^0x0F = 0xFF, 0x55^0x0F = 0x5A, 0x00^0x81 = 0x81; OR with first
    // then gives 0xFF, 0xFF, 0x5F, 0x81.
    EXPECT_TRUE(vram_holds(at, {0xF0, 0xFF, 0x5A, 0x81}));
    svga_write_row(5, 10, 4, first, SVGA_OP_OR);
    EXPECT_TRUE(vram_holds(at, {0xFF, 0xFF, 0x5F, 0x81}));
    fake_banks_selected().clear();
    svga_write_row(5, 10, 4, first, 3);
    EXPECT_TRUE(vram_holds(at, {0xFF, 0xFF, 0x5F, 0x81}));
    EXPECT_EQ(fake_banks_selected(), std::vector<uint16_t>{0});  // selected all the same
    // The count stays at the single select from operation 3.
    svga_write_row(5, 10, 0, first, SVGA_OP_COPY);
    EXPECT_EQ(fake_banks_selected().size(), 1u);  // an empty run selects nothing
}

TEST(SvgaWriteRow, XorAndOrRunsAlsoSplitAtTheBankEnd) {
    banked_640x480(64);
    std::vector<uint8_t> ones(640, 0x01);
    // OR onto the zeroed row gives all ones and the two XORs cancel; each run crosses the bank end
    // at row 204.
    svga_write_row(0, 204, 640, ones.data(), SVGA_OP_OR);
    svga_write_row(0, 204, 640, ones.data(), SVGA_OP_XOR);
    svga_write_row(0, 204, 640, ones.data(), SVGA_OP_XOR);
    EXPECT_TRUE(vram_holds(204 * 640, ones));
}

TEST(SvgaClear, FillsEveryBankOfTheMemory) {
    struct {
        uint16_t memory_kb, step_kb, banks;
    } cases[] = {{1024, 64, 16}, {512, 4, 128}, {512, 16, 32}};
    // Banks are memory over step: 1024/64 = 16, 512/4 = 128, 512/16 = 32, selected from 0 upwards.
    for (auto c : cases) {
        SCOPED_TRACE(c.step_kb);
        banked_640x480(c.step_kb);
        svga_adapter.memory_kb = c.memory_kb;
        fake_vram().assign(fake_vram().size(), 0x5A);
        svga_clear_video_memory(0x11);
        ASSERT_EQ(fake_banks_selected().size(), c.banks);
        for (uint16_t i = 0; i < c.banks; ++i) EXPECT_EQ(fake_banks_selected()[i], i);
        uint32_t bytes = c.memory_kb * 1024u;
        EXPECT_EQ(std::count(fake_vram().begin(), fake_vram().begin() + bytes, 0x11), bytes);
        EXPECT_EQ(fake_vram()[bytes], 0x5A);  // and nothing past it
    }
}

}  // namespace
