// Text modes: character and attribute bytes from text memory, the shapes
// of the character set the BIOS loaded (cut or padded to the cell height),
// and each of the 16 attribute colours through the attribute controller's
// palette registers and colour select, then the DAC.  Cells are 8 pixels
// wide: the ninth column of a VGA's text cell (blank, or the line-drawing
// repeat) is left out, so an 80-column screen is 640 pixels.  With blinking
// on, attribute bit 7 blinks the character and the background takes the
// low 8 colours; a snapshot shows the character.  The cursor is not drawn.
#include "card.h"

namespace {

// The DAC entry of attribute colour c (0-15).
uint8_t text_dac_index(uint8_t c) {
    const uint8_t* attr = vga.regs.attr;
    uint8_t mode = attr[ATTR_MODE_CONTROL], select = attr[ATTR_COLOUR_SELECT];
    uint8_t entry = attr[c & 0x0F] & 0x3F;
    if (mode & 0x80) entry = static_cast<uint8_t>((entry & 0x0F) | (select & 0x03) << 4);
    return static_cast<uint8_t>(entry | (select & 0x0C) << 4);
}

}  // namespace

void vga_render_text(const VgaGeometry& g, uint8_t* rgb) {
    uint8_t colours[16][3];
    for (uint8_t c = 0; c < 16; ++c) vga_dac_rgb8(text_dac_index(c), colours[c]);
    const uint8_t* font = vga_font(vga.font_height);
    bool blink = vga.regs.attr[ATTR_MODE_CONTROL] & 0x08;
    for (uint32_t row = 0; row < g.rows; ++row) {
        for (uint32_t column = 0; column < g.columns; ++column) {
            uint32_t at = g.start + row * g.stride + column * 2;
            uint8_t code = vga.memory[at & vga.memory_mask];
            uint8_t attribute = vga.memory[(at + 1) & vga.memory_mask];
            const uint8_t* fg = colours[attribute & 0x0F];
            const uint8_t* bg = colours[(attribute >> 4) & (blink ? 0x07 : 0x0F)];
            for (uint32_t line = 0; line < g.char_height; ++line) {
                uint8_t bits = line < vga.font_height ? font[code * vga.font_height + line] : 0;
                uint8_t* out = rgb + ((static_cast<size_t>(row) * g.char_height + line) * g.width + column * 8) * 3;
                for (int x = 0; x < 8; ++x, out += 3) {
                    const uint8_t* colour = (bits & (0x80 >> x)) ? fg : bg;
                    out[0] = colour[0];
                    out[1] = colour[1];
                    out[2] = colour[2];
                }
            }
        }
    }
}
