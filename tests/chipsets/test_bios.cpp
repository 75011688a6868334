// The chip BIOSes and the VESA BIOS: every 256-colour mode with what it
// leaves in the BIOS data area, refusals, and the VESA information blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "adapters.h"
#include "pc/pc.h"
#include "pc/screen.h"
#include "pc/vga/chipset.h"
#include "vga/vga_test.h"

namespace {

// One BIOS call on one board and what it must leave: AX and BX as passed, the picture's size, the
// distance between lines in video memory, and the text rows and character height in the BIOS data
// area.
struct BiosModeCase {
    const char* adapter;
    uint16_t ax, bx;
    uint16_t width, height, bytes_per_line;
    uint8_t rows, char_height;
};

const BiosModeCase BIOS_MODES[] = {
    {"ati:1024", 0x0061, 0, 640, 400, 640, 25, 16},
    {"ati:1024", 0x0062, 0, 640, 480, 640, 30, 16},
    {"ati:1024", 0x0063, 0, 800, 600, 800, 37, 16},
    {"ati:1024", 0x0064, 0, 1024, 768, 1024, 48, 16},
    {"everex:512", 0x0070, 0x14, 640, 400, 640, 25, 16},
    {"everex:512", 0x0070, 0x30, 640, 480, 640, 30, 16},
    {"everex+trident8900:1024", 0x0070, 0x31, 800, 600, 800, 37, 16},
    {"compaq:512", 0x002E, 0, 640, 480, 1024, 30, 16},
    {"ncr:512", 0x005E, 0, 640, 400, 640, 25, 16},
    {"ncr:512", 0x005F, 0, 640, 480, 640, 30, 16},
    {"ncr:512", 0x005C, 0, 800, 600, 800, 37, 16},
    {"trident8800:512", 0x005C, 0, 640, 400, 640, 25, 16},
    {"trident8800:512", 0x005D, 0, 640, 480, 640, 30, 16},
    {"trident8800:512", 0x005E, 0, 800, 600, 800, 37, 16},
    {"trident8900:1024", 0x0062, 0, 1024, 768, 1024, 48, 16},
    {"video7:1024", 0x6F05, 0x66, 640, 400, 640, 25, 16},
    {"video7:1024", 0x6F05, 0x67, 640, 480, 640, 30, 16},
    {"video7:1024", 0x6F05, 0x69, 800, 600, 800, 37, 16},
    {"video7:1024", 0x6F05, 0x6A, 1024, 768, 1024, 48, 16},
    {"genoa:512", 0x007E, 0, 640, 400, 640, 25, 16},
    {"genoa:512", 0x005C, 0, 640, 480, 640, 30, 16},
    {"genoa:512", 0x005E, 0, 800, 600, 800, 37, 16},
    {"cirrus:2048", 0x005E, 0, 640, 400, 640, 25, 16},
    {"cirrus:2048", 0x005F, 0, 640, 480, 640, 30, 16},
    {"cirrus:2048", 0x005C, 0, 800, 600, 800, 37, 16},
    {"cirrus:2048", 0x0060, 0, 1024, 768, 1024, 48, 16},
    {"cirrus:2048", 0x006D, 0, 1280, 1024, 1280, 64, 16},
    {"paradise:512", 0x005E, 0, 640, 400, 640, 25, 16},
    {"paradise:512", 0x005F, 0, 640, 480, 640, 30, 16},
    {"chips:512", 0x0078, 0, 640, 400, 640, 25, 16},
    {"chips:512", 0x0079, 0, 640, 480, 640, 30, 16},
    {"chips:512", 0x007B, 0, 800, 600, 800, 37, 16},
    {"et3000:512", 0x002D, 0, 640, 350, 640, 25, 14},
    {"et3000:512", 0x002E, 0, 640, 480, 640, 30, 16},
    {"et3000:512", 0x002F, 0, 640, 400, 640, 25, 16},
    {"et3000:512", 0x0030, 0, 800, 600, 800, 37, 16},
    {"et4000:1024", 0x0038, 0, 1024, 768, 1024, 48, 16},
    {"aheada:512", 0x0060, 0, 640, 400, 640, 25, 16},
    {"aheadb:512", 0x0061, 0, 640, 480, 640, 30, 16},
    {"aheadb:512", 0x0062, 0, 800, 600, 800, 37, 16},
    {"oak:1024", 0x0053, 0, 640, 480, 640, 30, 16},
    {"oak:1024", 0x0054, 0, 800, 600, 800, 37, 16},
    {"vesa:2048", 0x4F02, 0x100, 640, 400, 640, 25, 16},
    {"vesa:2048", 0x4F02, 0x101, 640, 480, 640, 30, 16},
    {"vesa:2048", 0x4F02, 0x103, 800, 600, 800, 37, 16},
    {"vesa:2048", 0x4F02, 0x105, 1024, 768, 1024, 48, 16},
    {"et4000:1024+vesa", 0x4F02, 0x105, 1024, 768, 1024, 48, 16},
    {"vesa:2048", 0x4F02, 0x107, 1280, 1024, 1280, 64, 16},
};

TEST(ChipsetBios, EveryModeLeavesItsRowsAndCharacterHeight) {
    for (const BiosModeCase& c : BIOS_MODES) {
        SCOPED_TRACE(std::string(c.adapter) + " AX " + std::to_string(c.ax) + " BX " + std::to_string(c.bx));
        boot_adapter(c.adapter);
        vga_call(c.ax, c.bx);
        // Offset 84h of the BIOS data area holds one less than the text rows, 85h the character
        // height in lines.
        EXPECT_EQ(mem_read8(0x40, 0x84), c.rows - 1);
        EXPECT_EQ(mem_read8(0x40, 0x85), c.char_height);
        // ASSERT ends the whole test, not only this case, because the next line reads through the
        // pointer.
        ASSERT_NE(vga_packed_mode(), nullptr);
        EXPECT_EQ(vga_packed_mode()->bytes_per_line, c.bytes_per_line);
        ScreenImage image;
        // The rendered screen must be a graphics picture of the mode's own size, not text.
        screen_render(image);
        EXPECT_FALSE(image.text);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
    }
}

// A mode the memory cannot hold, or one the chip does not have, leaves the
// text screen; the VESA BIOS says so in AX.
TEST(ChipsetBios, ModesBeyondTheChipOrItsMemoryAreRefused) {
    // Each case asks for more than the board holds or a number its chip lacks: 0064h is 1024x768
    // on ATI, 768 KB of pixels against 512 KB, and 640x480 needs 300 KB, more than a 256 KB board
    // has.
    struct {
        const char* adapter;
        uint16_t ax, bx;
    } cases[] = {
        {"ati:512", 0x0064, 0},       {"trident8800:512", 0x0062, 0}, {"et3000:512", 0x0038, 0},
        {"cirrus:1024", 0x006D, 0},   {"paradise:256", 0x005F, 0},    {"video7:512", 0x6F05, 0x6A},
        {"vesa:1024", 0x4F02, 0x107}, {"vesa:256", 0x4F02, 0x101},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.adapter);
        boot_adapter(c.adapter);
        BiosRegs regs = vga_call(c.ax, c.bx);
        EXPECT_EQ(vga_packed_mode(), nullptr);
        // Offset 49h holds the current BIOS mode, so 03h shows the text screen is still in force.
        EXPECT_EQ(mem_read8(0x40, 0x49), 0x03);
        if (c.ax == 0x4F02) {
            // VBE answers 004Fh on success; AH 01h with AL 4Fh means the function exists but
            // failed.
            EXPECT_EQ(regs.ax, 0x014F);
        }
    }
}

// Follows the far pointer at offset 0Eh of the controller block, offset word then segment word,
// both little-endian, and collects mode numbers up to the 0FFFFh that ends the list.
std::vector<uint16_t> vesa_mode_list(const uint8_t* info) {
    uint16_t offset = static_cast<uint16_t>(info[0x0E] | (info[0x0F] << 8));
    uint16_t segment = static_cast<uint16_t>(info[0x10] | (info[0x11] << 8));
    std::vector<uint16_t> modes;
    for (uint16_t mode; (mode = mem_read16(segment, offset)) != 0xFFFF; offset += 2) modes.push_back(mode);
    return modes;
}

TEST(ChipsetBios, VesaControllerInformationFollowsTheMemory) {
    struct {
        const char* adapter;
        uint8_t total_64k;
        std::vector<uint16_t> modes;
    } cases[] = {
        {"vesa:256", 4, {0x100}},
        {"vesa:512", 8, {0x100, 0x101, 0x103}},
        {"et4000:1024+vesa", 16, {0x100, 0x101, 0x103, 0x105}},
        {"vesa:2048", 32, {0x100, 0x101, 0x103, 0x105, 0x107}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adapter);
        boot_adapter(c.adapter);
        uint8_t info[256];
        // With EEh everywhere first, a field the BIOS leaves unwritten fails the checks instead of
        // passing on zeroed bytes.
        std::memset(info, 0xEE, sizeof info);
        EXPECT_EQ(vga_call(0x4F00, 0, 0, 0, info).ax, 0x004F);
        EXPECT_EQ(std::memcmp(info, "VESA", 4), 0);
        // 0102h is VBE version 1.2.
        EXPECT_EQ(info[0x04] | (info[0x05] << 8), 0x0102);
        // Total memory counts 64 KB blocks: 1024 KB gives 16.
        EXPECT_EQ(info[0x12] | (info[0x13] << 8), c.total_64k);
        // A mode is listed only where its pixels fit: 512 KB holds 800x600, 480,000 bytes, but not
        // 1024x768.
        EXPECT_EQ(vesa_mode_list(info), c.modes);
    }
}

TEST(ChipsetBios, VesaModeInformationDescribesThePackedMode) {
    boot_adapter("vesa:1024:g16");
    uint8_t info[256] = {};
    EXPECT_EQ(vga_call(0x4F01, 0, 0x103, 0, info).ax, 0x004F);
    auto word = [&](int at) { return info[at] | (info[at + 1] << 8); };
    EXPECT_EQ(word(0x00) & 0x19, 0x19);  // supported, colour, graphics
    EXPECT_EQ(info[0x02] & 0x07, 0x07);  // window A there, readable, writable
    EXPECT_EQ(word(0x04), 16);           // WinGranularity
    EXPECT_EQ(word(0x06), 64);           // WinSize
    EXPECT_EQ(word(0x08), 0xA000);       // WinASegment
    EXPECT_EQ(word(0x10), 800);          // BytesPerScanLine
    EXPECT_EQ(word(0x12), 800);
    EXPECT_EQ(word(0x14), 600);
    EXPECT_EQ(info[0x19], 8);  // bits per pixel
    EXPECT_EQ(info[0x1B], 4);  // packed pixel

    EXPECT_EQ(vga_call(0x4F01, 0, 0x107, 0, info).ax, 0x014F);  // 1280x1024 needs more than 1024 KB

    // Window A in 16 KB steps; a position past the memory is refused.
    vga_call(0x4F02, 0x103);
    // Position 5 in 16 KB steps puts window A at 80 KB of video memory.
    EXPECT_EQ(vga_call(0x4F05, 0, 0, 5).ax, 0x004F);
    mem_write8(0xA000, 0, 0x42);
    EXPECT_EQ(vga_call(0x4F05, 0x0100).dx, 5);
    // The last position is 63, because 64 steps of 16 KB are the whole 1024 KB.
    EXPECT_EQ(vga_call(0x4F05, 0, 0, 64).ax, 0x014F);
    EXPECT_EQ(vga_call(0x4F05, 0x0001, 0, 1).ax, 0x014F);  // there is no window B
    // Function 03h reports the current mode in BX, still the 0103h set above.
    EXPECT_EQ(vga_call(0x4F03).bx, 0x103);
    vga_call(0x4F05, 0, 0, 4);
    EXPECT_EQ(mem_read8(0xA000, 16 * 1024), 0x42);  // position 4 plus 16 KB is position 5
}

}  // namespace
