// The text mode the program started from: reading it, entering a text mode
// word, and putting the start-up one back.
#include "svga/svga.h"
#include "svga/svga_internal.h"

namespace {

constexpr uint16_t EQUIPMENT_VIDEO_BITS = 0x30;
constexpr uint16_t EQUIPMENT_MONO = 0x30;       // 80x25 monochrome
constexpr uint16_t EQUIPMENT_COLOUR_80 = 0x20;  // 80-column colour
constexpr uint8_t CONTROL_NO_CURSOR_EMULATION = 0x01;
constexpr uint16_t MONO_TEXT_MODE = 7;

// Text rows on screen as the BIOS font information call reports them; a
// BIOS without the call leaves DL at 0, which counts as 25 rows.
uint16_t svga_text_rows() {
    BiosRegs regs{};
    regs.ax = 0x1130;
    regs.bx = 0;  // BH 0: the INT 1Fh font pointer, any will do
    regs.dx = 0;
    bios_video(regs);
    uint8_t last_row = reg_lo(regs.dx);
    return static_cast<uint16_t>((last_row ? last_row : 24) + 1);
}

void bda_set_bits(uint16_t offset, uint8_t bits, bool set) {
    uint8_t value = mem_read8(BDA_SEGMENT, offset);
    mem_write8(BDA_SEGMENT, offset, static_cast<uint8_t>(set ? value | bits : value & ~bits));
}

}  // namespace

uint16_t svga_get_text_mode() {
    BiosRegs regs = svga_bios(0x0F00);
    uint16_t word = reg_lo(regs.ax);
    if (svga_text_rows() > 25) word |= SVGA_TEXT_MANY_ROWS;
    return word;
}

void svga_set_text_mode(uint16_t mode_word) {
    uint16_t equipment = mem_read16(BDA_SEGMENT, BDA_EQUIPMENT) & ~EQUIPMENT_VIDEO_BITS;
    equipment |= mode_word == MONO_TEXT_MODE ? EQUIPMENT_MONO : EQUIPMENT_COLOUR_80;
    mem_write16(BDA_SEGMENT, BDA_EQUIPMENT, equipment);
    bda_set_bits(BDA_VIDEO_CONTROL, CONTROL_NO_CURSOR_EMULATION, false);
    svga_bios(reg_lo(mode_word));
    if (!(mode_word & SVGA_TEXT_MANY_ROWS)) return;
    svga_bios(0x1112, 0x0000);  // load the 8x8 font (BL 0: block 0)
    if (svga_text_rows() <= 25) return;
    // With more rows the cursor lies on lines 6-7 of the 8-line cell, the
    // BIOS must not scale it, and print-screen must know the row count.
    bda_set_bits(BDA_VIDEO_CONTROL, CONTROL_NO_CURSOR_EMULATION, true);
    svga_bios(0x0100, 0, 0x0607);
    svga_bios(0x1200, 0x0020);
}

void svga_restore_text_mode() { svga_set_text_mode(svga_saved_text_mode); }
