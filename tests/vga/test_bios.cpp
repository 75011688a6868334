// The video BIOS: mode sets and the BIOS data area, character sets and text
// rows, the DAC block calls and the display combination.
#include <gtest/gtest.h>

#include <cstring>

#include "pc/memory.h"
#include "test_machine.h"
#include "vga_test.h"

namespace {

// The video fields of the BIOS data area, in the order bios_data reads them.
struct BiosData {
    uint8_t mode;
    uint16_t columns;
    uint16_t page_size;
    uint8_t rows_minus_one;
    uint8_t char_height;
    uint8_t video_control;
    uint16_t cursor_shape;
};

BiosData bios_data() {
    return {bda_read8(BDA_VIDEO_MODE),     bda_read16(BDA_COLUMNS),    bda_read16(BDA_PAGE_SIZE),
            bda_read8(BDA_ROWS_MINUS_ONE), bda_read8(BDA_CHAR_HEIGHT), bda_read8(BDA_VIDEO_CONTROL),
            bda_read16(BDA_CURSOR_SHAPE)};
}

// One expectation per field, so a failure names the field and the rest are still checked.
void expect_bios_data(const BiosData& want) {
    BiosData got = bios_data();
    EXPECT_EQ(got.mode, want.mode);
    EXPECT_EQ(got.columns, want.columns);
    EXPECT_EQ(got.page_size, want.page_size);
    EXPECT_EQ(got.rows_minus_one, want.rows_minus_one);
    EXPECT_EQ(got.char_height, want.char_height);
    EXPECT_EQ(got.video_control, want.video_control);
    EXPECT_EQ(got.cursor_shape, want.cursor_shape);
}

MachineConfig rows_config(int rows, const char* adapter = "vga") {
    MachineConfig config = test_config(adapter);
    config.text_rows = rows;
    return config;
}

}  // namespace

TEST(VgaBios, StartUpScreenAgreesWithTheBiosDataArea) {
    struct Case {
        int rows;
        BiosData data;
        uint32_t width, height;
    };
    // Page sizes are 80 * rows * 2 bytes rounded up to 256: 4000 gives 0x1000, 6880 gives 0x1B00,
    // 8000 gives 0x2000. Height is rows times char height, 43 * 8 = 344; video control bit 0 is
    // set with the 8-line font.
    for (const Case& c : {Case{25, {3, 80, 0x1000, 24, 16, 0x60, 0x0607}, 640, 400},
                          Case{43, {3, 80, 0x1B00, 42, 8, 0x61, 0x0607}, 640, 344},
                          Case{50, {3, 80, 0x2000, 49, 8, 0x61, 0x0607}, 640, 400}}) {
        SCOPED_TRACE(c.rows);
        test_boot(rows_config(c.rows));
        expect_bios_data(c.data);
        // AX=1130h gives rows minus one in DL and the character height in CX.
        BiosRegs font = vga_call(0x1130);
        EXPECT_EQ(reg_lo(font.dx) + 1, c.rows);
        EXPECT_EQ(font.cx, c.data.char_height);
        ScreenImage screen = vga_screen();
        EXPECT_EQ(screen.width, c.width);
        EXPECT_EQ(screen.height, c.height);
        EXPECT_EQ(screen.mode_name, "80x" + std::to_string(c.rows) + " text");
    }
}

TEST(VgaBios, Mode3Then8x8FontGivesTheRowsOfTheScanLinesAgain) {
    for (int rows : {50, 43}) {
        SCOPED_TRACE(rows);
        test_boot(rows_config(rows));
        vga_call(0x0003);
        // Mode 3 gives 25 rows again; loading the 8x8 font with AX=1112h then brings back the
        // boot's row count.
        EXPECT_EQ(reg_lo(vga_call(0x1130).dx), 24);
        vga_call(0x1112);
        BiosRegs font = vga_call(0x1130);
        EXPECT_EQ(reg_lo(font.dx), rows - 1);
        EXPECT_EQ(font.cx, 8);
        EXPECT_EQ(bda_read8(BDA_CHAR_HEIGHT), 8);
    }
}

TEST(VgaBios, ModeSetsKeepTheBiosDataAreaTrue) {
    test_boot(rows_config(50));
    vga_call(0x0013);
    // Mode 13h: 40 columns and a page of 0xFA00 = 320 * 200 bytes; AX=0F00h returns columns in AH
    // and the mode in AL.
    expect_bios_data({0x13, 40, 0xFA00, 24, 8, 0x61, 0x0607});
    BiosRegs get = vga_call(0x0F00);
    EXPECT_EQ(get.ax, 0x2813);
    vga_call(0x0003);
    expect_bios_data({3, 80, 0x1000, 24, 16, 0x61, 0x0607});
    EXPECT_EQ(mem_read16(0xB800, 0), 0x0720);  // cleared to blanks
    // Bit 7 of the mode: memory kept, and the BIOS says so.
    mem_write16(0xB800, 0, 0x1E41);
    vga_call(0x0083);
    EXPECT_EQ(mem_read16(0xB800, 0), 0x1E41);
    EXPECT_EQ(bda_read8(BDA_VIDEO_CONTROL), 0xE1);
    EXPECT_EQ(reg_lo(vga_call(0x0F00).ax), 0x83);
    vga_call(0x0007);
    expect_bios_data({7, 80, 0x1000, 24, 16, 0x61, 0x0B0C});
    EXPECT_EQ(bda_read16(BDA_CRTC_PORT), 0x3B4);
    EXPECT_EQ(port_in(0x3CC) & 1, 0);  // CRT controller at 0x3B4
}

TEST(VgaBios, ModeSetLoadsTheDefaultDacAndAttributePalette) {
    test_boot();
    uint8_t dac[256 * 3];
    // AX=1017h reads a DAC block: here all 256 entries from entry 0 into dac.
    vga_call(0x1017, 0, 256, 0, dac);
    const uint8_t text_57[3] = {21, 21, 63};  // entry 0x39: bits 0, 3, 4, 5
    EXPECT_EQ(std::memcmp(&dac[0x39 * 3], text_57, 3), 0);
    vga_call(0x0013);
    vga_call(0x1017, 0, 256, 0, dac);
    struct Entry {
        int index;
        uint8_t rgb[3];
    };
    for (const Entry& e :
         {Entry{6, {42, 21, 0}}, Entry{31, {63, 63, 63}}, Entry{32, {0, 0, 63}}, Entry{44, {63, 63, 0}},
          Entry{104 + 8, {28, 0, 0}}, Entry{247, {11, 12, 16}}, Entry{248, {0, 0, 0}}}) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(std::memcmp(&dac[e.index * 3], e.rgb, 3), 0);
    }
    // Attribute palette registers back at the text values after mode 3.
    vga_call(0x1000, 0x3F06);
    vga_call(0x0003);
    EXPECT_EQ(reg_hi(vga_call(0x1007, 0x0006).bx), 0x14);
}

TEST(VgaBios, DacBlockLoadAndReadChangeOnlyTheirEntries) {
    test_boot();
    vga_call(0x0013);
    uint8_t before[256 * 3], after[256 * 3];
    vga_call(0x1017, 0, 256, 0, before);
    uint8_t block[6] = {1, 2, 3, 0x44, 5, 6};
    vga_call(0x1012, 0, 2, 0, block);
    vga_call(0x1017, 0, 256, 0, after);
    // 0x44 is stored as 0x04: the DAC keeps the low six bits of each component.
    const uint8_t loaded[6] = {1, 2, 3, 0x04, 5, 6};
    EXPECT_EQ(std::memcmp(after, loaded, 6), 0);
    // Everything after the two loaded entries matches the earlier read.
    EXPECT_EQ(std::memcmp(after + 6, before + 6, sizeof after - 6), 0);
    uint8_t one[3];
    vga_call(0x1017, 1, 1, 0, one);
    EXPECT_EQ(one[0], 0x04);
}

TEST(VgaBios, DisplayCombinationAndFontInfoNeedAVgaBios) {
    test_boot("vga");
    // With the VGA BIOS, AX=1A00h returns 1Ah in AL and display code 08h in BL, and the ROM at
    // C000:0 starts with 0xAA55.
    BiosRegs vga = vga_call(0x1A00);
    EXPECT_EQ(reg_lo(vga.ax), 0x1A);
    EXPECT_EQ(reg_lo(vga.bx), 0x08);
    EXPECT_EQ(mem_read16(0xC000, 0), 0xAA55);

    test_boot("none");
    // Without it these calls leave AX as given and the font call gives DX 0; mode 13h is refused
    // while mode 7 is still set.
    EXPECT_EQ(vga_call(0x1A00).ax, 0x1A00);
    EXPECT_EQ(vga_call(0x1130).dx, 0);
    EXPECT_EQ(vga_call(0x1012, 0, 1, 0, nullptr).ax, 0x1012);
    vga_call(0x0013);
    EXPECT_EQ(bda_read8(BDA_VIDEO_MODE), 3);  // no 256-colour mode without a VGA
    vga_call(0x0007);
    EXPECT_EQ(reg_lo(vga_call(0x0F00).ax), 7);
}

TEST(VgaBios, CursorShapeFollowsCursorEmulation) {
    test_boot();
    // Reads cursor start and end, CRTC registers 0x0A and 0x0B, with start in the high byte.
    auto cursor_lines = [] {
        port_out(0x3D4, 0x0A);
        uint8_t start = port_in(0x3D5);
        port_out(0x3D4, 0x0B);
        return static_cast<uint16_t>(start << 8 | port_in(0x3D5));
    };
    EXPECT_EQ(cursor_lines(), 0x0D0E);  // lines 6-7 of 8 shown at 13-14 of 16
    // Setting bit 0 of the video control byte turns cursor emulation off for the next AH=01h call.
    bda_write8(BDA_VIDEO_CONTROL, static_cast<uint8_t>(bda_read8(BDA_VIDEO_CONTROL) | 1));
    vga_call(0x0100, 0, 0x0607);
    EXPECT_EQ(cursor_lines(), 0x0607);  // emulation off: taken as given
    EXPECT_EQ(bda_read16(BDA_CURSOR_SHAPE), 0x0607);
}
