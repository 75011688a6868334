// The video BIOS, INT 10h: the chipset layers answer first (their BIOS
// extensions, the VESA BIOS), then the standard VGA BIOS.  A machine without
// a VGA BIOS (DOSPC_ADAPTER=none) has only the system BIOS's text services:
// mode set for the text modes, cursor shape and mode get; every other call
// comes back with the registers unchanged.  A function no BIOS on the card
// knows goes to the trace (trace.h).
#include "../machine.h"
#include "../memory.h"
#include "../pc.h"
#include "../trace.h"
#include "card.h"

namespace {

// The BIOS data area's video mode byte carries the "memory not cleared"
// flag of the last mode set in bit 7 of 0040:0087.
void bios_set_mode_data(uint8_t mode, const VgaModeBios& info, bool clear) {
    bda_write8(BDA_VIDEO_MODE, mode);
    bda_write16(BDA_COLUMNS, info.columns);
    bda_write16(BDA_PAGE_SIZE, info.page_size);
    bda_write16(0x4E, 0);  // start of the active page
    for (uint16_t page = 0; page < 8; ++page) bda_write16(static_cast<uint16_t>(BDA_CURSOR_POS + page * 2), 0);
    bda_write16(BDA_CURSOR_SHAPE, info.cursor_shape);
    bda_write8(0x62, 0);  // active page
    bda_write16(BDA_CRTC_PORT, info.crtc_port);
    bda_write8(BDA_ROWS_MINUS_ONE, static_cast<uint8_t>(info.rows - 1));
    bda_write8(BDA_CHAR_HEIGHT, info.char_height);
    // Video control: bits 5-6 say 256 KB or more, bit 7 "not cleared";
    // bit 0 (cursor emulation off) is the program's setting and stays.
    uint8_t control = static_cast<uint8_t>((bda_read8(BDA_VIDEO_CONTROL) & 0x1F) | 0x60 | (clear ? 0 : 0x80));
    bda_write8(BDA_VIDEO_CONTROL, control);
}

void bios_load_default_dac(uint8_t mode) {
    if (bda_read8(BDA_VGA_FLAGS) & 0x08) return;  // default palette loading disabled
    if (mode == 0x13) vga_dac_load_256_colours();
    else if (mode == 0x07) vga_dac_load_mono();
    else vga_dac_load_text_colours();
}

// Text modes come in the scan lines chosen with AX=12xxh BL=30h (bits 7
// and 4 of 0040:0089: 00 350 lines, 01 400 lines).
uint16_t bios_text_lines() { return (bda_read8(BDA_VGA_FLAGS) & 0x10) ? 400 : 350; }

void bios_get_mode(BiosRegs& regs) {
    uint8_t mode = static_cast<uint8_t>(bda_read8(BDA_VIDEO_MODE) | (bda_read8(BDA_VIDEO_CONTROL) & 0x80));
    regs.ax = reg_make(static_cast<uint8_t>(bda_read16(BDA_COLUMNS)), mode);
    regs.bx = reg_make(bda_read8(0x62), reg_lo(regs.bx));
}

// AH=10h: attribute palette registers and the DAC; false for a function
// the BIOS does not have.
bool bios_palette(BiosRegs& regs) {
    uint8_t function = reg_lo(regs.ax);
    bool takes_block = function == 0x02 || function == 0x12 || function == 0x17;
    if (takes_block && !regs.buffer) return true;
    uint8_t* attr = vga.regs.attr;
    uint8_t(*dac)[3] = vga.dac.rgb;
    uint8_t bl = reg_lo(regs.bx), bh = reg_hi(regs.bx);
    switch (function) {
    case 0x00:  // one palette register
        if (bl < VGA_ATTR_COUNT) attr[bl] = bl < 0x10 ? (bh & 0x3F) : bh;
        break;
    case 0x02:  // 16 palette registers and the overscan colour from ES:DX
        for (int i = 0; i < 16; ++i) attr[i] = regs.buffer[i] & 0x3F;
        attr[0x11] = regs.buffer[16];
        break;
    case 0x03:  // blink (BL=1) or bright backgrounds (BL=0)
        attr[ATTR_MODE_CONTROL] = static_cast<uint8_t>((attr[ATTR_MODE_CONTROL] & ~0x08) | (bl ? 0x08 : 0));
        break;
    case 0x07:  // read one palette register
        if (bl < VGA_ATTR_COUNT) regs.bx = reg_make(attr[bl], bl);
        break;
    case 0x10:  // one DAC register: DH red, CH green, CL blue
        dac[bl][0] = reg_hi(regs.dx) & 0x3F;
        dac[bl][1] = reg_hi(regs.cx) & 0x3F;
        dac[bl][2] = reg_lo(regs.cx) & 0x3F;
        break;
    case 0x12:  // a block of DAC registers from ES:DX: BX first, CX count
        for (uint32_t i = 0; i < regs.cx; ++i)
            for (int c = 0; c < 3; ++c) dac[(regs.bx + i) & 0xFF][c] = regs.buffer[i * 3 + c] & 0x3F;
        break;
    case 0x15:  // read one DAC register
        regs.dx = reg_make(dac[bl][0], reg_lo(regs.dx));
        regs.cx = reg_make(dac[bl][1], dac[bl][2]);
        break;
    case 0x17:  // read a block of DAC registers into ES:DX
        for (uint32_t i = 0; i < regs.cx; ++i)
            for (int c = 0; c < 3; ++c) regs.buffer[i * 3 + c] = dac[(regs.bx + i) & 0xFF][c];
        break;
    default: return false;
    }
    return true;
}

// AH=12h: alternate select; false for a function the BIOS does not have.
bool bios_alternate_select(BiosRegs& regs) {
    switch (reg_lo(regs.bx)) {
    case 0x10:  // configuration: colour, 256 KB, switches
        regs.bx = 0x0003;
        regs.cx = bda_read8(BDA_VIDEO_SWITCHES) & 0x0F;
        break;
    case 0x20:  // alternate print-screen routine: nothing to install here
        break;
    case 0x30: {  // scan lines for the next text mode set: AL 1 = 350, 2 = 400
        uint8_t lines = reg_lo(regs.ax);
        if (lines != 1 && lines != 2) break;
        uint8_t flags = bda_read8(BDA_VGA_FLAGS);
        bda_write8(BDA_VGA_FLAGS, static_cast<uint8_t>((flags & 0x6F) | (lines == 2 ? 0x10 : 0x00)));
        regs.ax = reg_make(reg_hi(regs.ax), 0x12);
        break;
    }
    case 0x34: {  // cursor emulation: AL 0 on, 1 off
        uint8_t control = bda_read8(BDA_VIDEO_CONTROL);
        bda_write8(BDA_VIDEO_CONTROL, static_cast<uint8_t>((control & ~0x01) | (reg_lo(regs.ax) & 0x01)));
        regs.ax = reg_make(reg_hi(regs.ax), 0x12);
        break;
    }
    default: return false;
    }
    return true;
}

// AH=11h: character shapes.  Loading a ROM font (AL=11h 8x14, 12h 8x8,
// 14h 8x16) sets the rows the text mode's scan lines hold; AL=30h tells
// where a font is and how the screen is laid out.  False for a function the
// BIOS does not have.
bool bios_font(BiosRegs& regs) {
    switch (reg_lo(regs.ax)) {
    case 0x11: vga_text_load_font(14); break;
    case 0x12: vga_text_load_font(8); break;
    case 0x14: vga_text_load_font(16); break;
    case 0x30: {
        static const uint8_t FONT_BY_SELECTOR[8] = {8, 0, 14, 8, 8, 14, 16, 16};
        uint8_t selector = reg_hi(regs.bx) & 7;
        uint8_t height = selector == 1 ? vga.font_height : FONT_BY_SELECTOR[selector];
        regs.es = 0xC000;
        regs.bp = static_cast<uint16_t>(vga_rom_font_offset(height) + (selector == 0 || selector == 4 ? 0x400 : 0));
        regs.cx = bda_read8(BDA_CHAR_HEIGHT);
        regs.dx = reg_make(reg_hi(regs.dx), bda_read8(BDA_ROWS_MINUS_ONE));
        break;
    }
    default: return false;
    }
    return true;
}

// The VGA BIOS's functions beyond the system BIOS's text services; false for
// one it does not have.
bool bios_vga_call(BiosRegs& regs) {
    vga_picture_changed();  // palettes, fonts and scan lines reach the screen
    switch (reg_hi(regs.ax)) {
    case 0x10: return bios_palette(regs);
    case 0x11: return bios_font(regs);
    case 0x12: return bios_alternate_select(regs);
    case 0x1A:
        if (reg_lo(regs.ax) != 0x00) return false;
        regs.ax = reg_make(reg_hi(regs.ax), 0x1A);
        regs.bx = 0x0008;  // active display: colour analog VGA; no second one
        return true;
    default: return false;
    }
}

bool bios_layers_answer(BiosRegs& regs) {
    for (int i = 0; i < vga.layer_count; ++i)
        if (vga.layers[i]->bios_call && vga.layers[i]->bios_call(regs)) return true;
    return false;
}

}  // namespace

void vga_bios_set_mode(uint8_t mode, bool clear) {
    const VgaModeBios* info = vga_mode_program(mode, bios_text_lines());
    if (!info) return;
    bios_load_default_dac(mode);
    if (clear) vga_mode_clear_memory(mode);
    bios_set_mode_data(mode, *info, clear);
    ++vga.mode_serial;
    vga_window_changed();
}

void bios_video(BiosRegs& regs) {
    TraceCaller caller(__builtin_return_address(0));
    FirmwareCall firmware;
    if (!vga.present) return;
    if (vga.vga_bios && bios_layers_answer(regs)) return;
    uint8_t ah = reg_hi(regs.ax);
    if (ah == 0x00) {
        uint8_t mode = reg_lo(regs.ax) & 0x7F;
        if (vga.vga_bios || mode != 0x13) vga_bios_set_mode(mode, !(reg_lo(regs.ax) & 0x80));
    } else if (ah == 0x01) {
        vga_text_set_cursor_shape(regs.cx);
    } else if (ah == 0x0F) {
        bios_get_mode(regs);
    } else if (vga.vga_bios && !bios_vga_call(regs)) {
        trace_bios_call(0x10, regs);
    }
}
