// The screen the card's registers describe: text or graphics, size, where
// the picture starts in video memory and how far apart its rows are.  The
// renderer, the retrace timing and the mode serial all read it from here,
// so a mode programmed register by register (the 360x480 unchained mode)
// is seen exactly as one the BIOS set.
#include "card.h"

namespace {

// Scan lines the CRT controller displays: the vertical display end (bits
// 0-7 in register 0x12, bit 8 in register 7 bit 1, bit 9 in register 7
// bit 6) plus one.
uint32_t crtc_displayed_lines(const uint8_t* crtc) {
    uint32_t end =
        crtc[CRTC_DISPLAY_END] | ((crtc[CRTC_OVERFLOW] >> 1) & 1) << 8 | ((crtc[CRTC_OVERFLOW] >> 6) & 1) << 9;
    return end + 1;
}

uint32_t crtc_start(const uint8_t* crtc) { return (crtc[CRTC_START_HIGH] << 8) | crtc[CRTC_START_LOW]; }

}  // namespace

VgaGeometry vga_geometry() {
    const VgaRegisters& r = vga.regs;
    VgaGeometry g{};
    g.blank = (r.seq[SEQ_CLOCKING] & 0x20) || !(r.attr_index & 0x20);
    if (vga.packed) {
        g.layout = VgaLayout::packed;
        g.width = vga.packed_mode.width;
        g.height = vga.packed_mode.height;
        g.start = vga.packed_start;
        g.stride = vga.packed_mode.bytes_per_line;
        g.colours_256 = true;
        return g;
    }
    uint32_t lines = crtc_displayed_lines(r.crtc);
    uint32_t cell_lines = (r.crtc[CRTC_MAX_SCAN_LINE] & 0x1F) + 1u;
    uint32_t clocks = r.crtc[1] + 1u;  // character clocks per line (horizontal display end + 1)
    if (!(r.gc[GC_MISC] & 0x01)) {
        g.layout = VgaLayout::text;
        g.columns = clocks;
        g.char_height = cell_lines;
        g.rows = lines / cell_lines;
        g.width = clocks * 8;  // 8-pixel character cells
        g.height = lines;
        g.start = crtc_start(r.crtc) * 2;
        g.stride = r.crtc[CRTC_OFFSET] * 4u;
        return g;
    }
    // Graphics: each character clock shows 4 pixels of one byte each in the
    // 256-colour modes, 8 pixels of one bit per plane otherwise.
    g.colours_256 = r.gc[GC_MODE] & 0x40;
    g.layout = (r.seq[SEQ_MEMORY_MODE] & 0x08) ? VgaLayout::chained : VgaLayout::planar;
    g.width = clocks * (g.colours_256 ? 4 : 8);
    uint32_t repeat = cell_lines * ((r.crtc[CRTC_MAX_SCAN_LINE] & 0x80) ? 2 : 1);
    g.height = lines / repeat;
    g.start = crtc_start(r.crtc);
    g.stride = r.crtc[CRTC_OFFSET] * 2u;
    return g;
}

// 70 Hz for the 350- and 400-line timings (text, 200 double-scanned lines),
// 60 Hz from 480 lines up.
uint32_t vga_refresh_hz() {
    if (vga.packed) return vga.packed_mode.height >= 480 ? 60 : 70;
    return crtc_displayed_lines(vga.regs.crtc) >= 480 ? 60 : 70;
}
