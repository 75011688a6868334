// Graphics modes with one byte per pixel, straight through the DAC:
// chained (mode 13h) and unchained planar (the 360x480 mode) alike read
// pixel x of a row from plane x mod 4 at plane offset x / 4 of the row, the
// row starting `stride` plane offsets after the one above; packed Super VGA
// modes read byte x of the row.  Graphics modes of 16 colours are shown
// black at their size.
#include "card.h"

void vga_render_graphics(const VgaGeometry& g, uint8_t* rgb) {
    if (!g.colours_256) return;
    uint8_t colours[256][3];
    for (int i = 0; i < 256; ++i) vga_dac_rgb8(static_cast<uint8_t>(i), colours[i]);
    const uint8_t* memory = vga.memory.data();
    uint32_t mask = vga.memory_mask;
    for (uint32_t y = 0; y < g.height; ++y) {
        uint8_t* out = rgb + static_cast<size_t>(y) * g.width * 3;
        for (uint32_t x = 0; x < g.width; ++x, out += 3) {
            uint32_t at = g.layout == VgaLayout::packed ? g.start + y * g.stride + x
                                                         : (g.start + y * g.stride + x / 4) * 4 + x % 4;
            const uint8_t* colour = colours[memory[at & mask]];
            out[0] = colour[0];
            out[1] = colour[1];
            out[2] = colour[2];
        }
    }
}
