// Graphics modes with one byte per pixel, straight through the DAC:
// chained (mode 13h) and unchained planar (the 360x480 mode) alike read
// pixel x of a row from plane x mod 4 at plane offset x / 4 of the row, the
// row starting `stride` plane offsets after the one above; packed Super VGA
// modes read byte x of the row.  Graphics modes of 16 colours are shown
// black at their size.
#include "card.h"

void vga_render_graphics(const VgaGeometry& g, uint8_t* index) {
    if (!g.colours_256) return;
    const uint8_t* memory = vga.memory.data();
    uint32_t mask = vga.memory_mask;
    for (uint32_t y = 0; y < g.height; ++y) {
        uint8_t* out = index + static_cast<size_t>(y) * g.width;
        for (uint32_t x = 0; x < g.width; ++x) {
            uint32_t at = g.layout == VgaLayout::packed ? g.start + y * g.stride + x
                                                        : (g.start + y * g.stride + x / 4) * 4 + x % 4;
            out[x] = memory[at & mask];
        }
    }
}
