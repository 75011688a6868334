// The memory controller: chain-4 bytes, planar writes through the map mask
// and reads through the read map select, the window's place by the memory
// map select.
#include <gtest/gtest.h>

#include <vector>

#include "test_machine.h"
#include "vga_test.h"

TEST(VgaMemory, Chain4BlockWritesLandAsBytesAndReadBack) {
    test_boot();
    vga_call(0x0013);
    std::vector<uint8_t> row(320);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 7);
    mem_write_block(0xA000, 320 * 199, row.data(), 320);
    std::vector<uint8_t> back(320);
    mem_read_block(0xA000, 320 * 199, back.data(), 320);
    EXPECT_EQ(back, row);
    EXPECT_EQ(mem_read8(0xA000, 320 * 199 + 5), 35);
    // Mode 13h's window is A000 only: B800 is not on the bus.
    mem_write8(0xB800, 0, 0x12);
    EXPECT_EQ(mem_read8(0xB800, 0), 0xFF);
}

TEST(VgaMemory, PlanarWritesFollowTheMapMaskAndReadsTheReadMap) {
    test_boot();
    vga_program_360x480();
    port_out16(0x3C4, 0x0502);  // planes 0 and 2
    mem_write8(0xA000, 100, 0xAB);
    port_out16(0x3C4, 0x0F02);
    const uint8_t expected[4] = {0xAB, 0x00, 0xAB, 0x00};
    for (uint8_t plane = 0; plane < 4; ++plane) {
        port_out16(0x3CE, static_cast<uint16_t>(plane << 8 | 0x04));
        EXPECT_EQ(mem_read8(0xA000, 100), expected[plane]) << "plane " << int(plane);
    }
    // A block with all four planes enabled writes each byte to every plane.
    const uint8_t block[3] = {1, 2, 3};
    mem_write_block(0xA000, 200, block, 3);
    port_out16(0x3CE, 0x0304);
    EXPECT_EQ(mem_read8(0xA000, 202), 3);
}

TEST(VgaMemory, TextWindowHoldsCharacterAttributePairs) {
    test_boot();
    mem_write16(0xB800, 160, 0x1E41);
    EXPECT_EQ(mem_read8(0xB800, 160), 0x41);
    EXPECT_EQ(mem_read8(0xB800, 161), 0x1E);
    EXPECT_EQ(mem_read8(0xA000, 0), 0xFF);  // text mode maps B8000 only
}
