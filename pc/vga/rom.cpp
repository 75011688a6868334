// The video BIOS ROM at C000: its signature and size, a name, and the three
// character sets that AX=1130h points to.  Also the system ROM's 8x8 shapes
// of characters 0-127 at F000:FA6E, which every PC has whatever its card.
#include <cstring>

#include "../memory.h"
#include "card.h"
#include "font.h"

namespace {

constexpr uint32_t ROM_BASE = 0xC0000;
constexpr uint32_t ROM_SIZE = 0x8000;
constexpr uint16_t ROM_FONT_8X16 = 0x1000;
constexpr uint16_t ROM_FONT_8X14 = 0x2000;
constexpr uint16_t ROM_FONT_8X8 = 0x2E00;
constexpr uint32_t SYSTEM_FONT = 0xFFA6E;

}  // namespace

void vga_rom_write(uint16_t offset, const void* bytes, uint32_t count) {
    if (offset >= ROM_SIZE) return;
    if (count > ROM_SIZE - offset) count = ROM_SIZE - offset;
    std::memcpy(memory_linear(ROM_BASE + offset), bytes, count);
}

uint16_t vga_rom_font_offset(uint8_t height) {
    return height == 16 ? ROM_FONT_8X16 : height == 14 ? ROM_FONT_8X14 : ROM_FONT_8X8;
}

void vga_rom_place(bool vga_bios) {
    std::memcpy(memory_linear(SYSTEM_FONT), VGA_FONT_8X8, 128 * 8);
    if (!vga_bios) return;
    static const uint8_t HEADER[3] = {0x55, 0xAA, ROM_SIZE / 512};
    static const char NAME[] = "DOSPC VGA BIOS";
    vga_rom_write(0, HEADER, sizeof HEADER);
    vga_rom_write(0x80, NAME, sizeof NAME);
    vga_rom_write(ROM_FONT_8X16, VGA_FONT_8X16, sizeof VGA_FONT_8X16);
    vga_rom_write(ROM_FONT_8X14, VGA_FONT_8X14, sizeof VGA_FONT_8X14);
    vga_rom_write(ROM_FONT_8X8, VGA_FONT_8X8, sizeof VGA_FONT_8X8);
}

const uint8_t* vga_font(uint8_t height) {
    return height == 16 ? VGA_FONT_8X16 : height == 14 ? VGA_FONT_8X14 : VGA_FONT_8X8;
}
