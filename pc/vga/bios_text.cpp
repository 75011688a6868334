// The BIOS's text services: loading a ROM character set into the text mode
// (which sets how many rows the screen's scan lines hold) and the cursor
// shape, each keeping the BIOS data area true.
#include "../memory.h"
#include "card.h"

namespace {

void crtc_set_displayed_lines(uint32_t lines) {
    uint8_t* crtc = vga.regs.crtc;
    uint32_t end = lines - 1;
    crtc[CRTC_DISPLAY_END] = static_cast<uint8_t>(end & 0xFF);
    crtc[CRTC_OVERFLOW] =
        static_cast<uint8_t>((crtc[CRTC_OVERFLOW] & ~0x42) | ((end >> 8) & 1) << 1 | ((end >> 9) & 1) << 6);
}

// With cursor emulation on (bit 0 of 0040:0087 clear) a cursor given in the
// 8-line cell of the CGA is moved to the same place in a taller cell: lines
// near the bottom of the 8 stay near the bottom.
uint8_t cursor_emulated_line(uint8_t line, uint8_t height) {
    if (height <= 8 || line >= 8 || line < 4) return line;
    return static_cast<uint8_t>(height - (8 - line) - 1);
}

}  // namespace

void vga_text_load_font(uint8_t height) {
    if (vga.regs.gc[GC_MISC] & 0x01) return;  // not a text mode
    uint8_t* crtc = vga.regs.crtc;
    uint32_t rows = vga.text_lines / height;
    vga.font_height = height;
    vga_picture_changed();
    crtc[CRTC_MAX_SCAN_LINE] = static_cast<uint8_t>((crtc[CRTC_MAX_SCAN_LINE] & 0xE0) | (height - 1));
    crtc_set_displayed_lines(rows * height);
    uint32_t columns = bda_read16(BDA_COLUMNS);
    uint32_t page = (rows * columns * 2 + 0xFF) & ~0xFFu;
    bda_write16(BDA_PAGE_SIZE, static_cast<uint16_t>(page));
    bda_write8(BDA_ROWS_MINUS_ONE, static_cast<uint8_t>(rows - 1));
    bda_write8(BDA_CHAR_HEIGHT, height);
    vga_text_set_cursor_shape(bda_read16(BDA_CURSOR_SHAPE));
    ++vga.mode_serial;
}

void vga_text_set_cursor_shape(uint16_t shape) {
    bda_write16(BDA_CURSOR_SHAPE, shape);
    uint8_t start = (shape >> 8) & 0x1F, end = shape & 0x1F;
    bool hidden = shape & 0x2000;
    if (!(bda_read8(BDA_VIDEO_CONTROL) & 0x01)) {
        start = cursor_emulated_line(start, vga.font_height);
        end = cursor_emulated_line(end, vga.font_height);
    }
    vga.regs.crtc[CRTC_CURSOR_START] = static_cast<uint8_t>(start | (hidden ? 0x20 : 0));
    vga.regs.crtc[CRTC_CURSOR_END] = end;
}
