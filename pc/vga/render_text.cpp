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

// The 16 attribute colours as the DAC gives them now.
struct TextColours {
    uint8_t rgb[16][3];
    bool blink;  // attribute bit 7 blinks rather than brightens
};

TextColours text_colours() {
    TextColours colours;
    for (uint8_t c = 0; c < 16; ++c) vga_dac_rgb8(text_dac_index(c), colours.rgb[c]);
    colours.blink = vga.regs.attr[ATTR_MODE_CONTROL] & 0x08;
    return colours;
}

uint8_t text_background(const TextColours& colours, uint8_t attribute) {
    return (attribute >> 4) & (colours.blink ? 0x07 : 0x0F);
}

// The character and attribute bytes of a cell.
void text_cell(const VgaGeometry& g, uint32_t row, uint32_t column, uint8_t& code, uint8_t& attribute) {
    uint32_t at = g.start + row * g.stride + column * 2;
    code = vga.memory[at & vga.memory_mask];
    attribute = vga.memory[(at + 1) & vga.memory_mask];
}

uint32_t packed_rgb(const uint8_t* rgb) { return static_cast<uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2]; }

}  // namespace

void vga_text_cells(const VgaGeometry& g, ScreenText& text) {
    TextColours colours = text_colours();
    text.columns = g.columns;
    text.rows = g.rows;
    text.cells.assign(static_cast<size_t>(g.columns) * g.rows, ScreenTextCell{});
    if (g.blank) return;
    for (uint32_t row = 0; row < g.rows; ++row)
        for (uint32_t column = 0; column < g.columns; ++column) {
            ScreenTextCell& cell = text.cells[static_cast<size_t>(row) * g.columns + column];
            uint8_t attribute;
            text_cell(g, row, column, cell.code, attribute);
            cell.blink = colours.blink && (attribute & 0x80);
            cell.foreground = packed_rgb(colours.rgb[attribute & 0x0F]);
            cell.background = packed_rgb(colours.rgb[text_background(colours, attribute)]);
        }
}

void vga_render_text(const VgaGeometry& g, uint8_t* index) {
    TextColours colours = text_colours();
    uint8_t entry[16];
    for (uint8_t c = 0; c < 16; ++c) entry[c] = text_dac_index(c);
    const uint8_t* font = vga_font(vga.font_height);
    for (uint32_t row = 0; row < g.rows; ++row) {
        for (uint32_t column = 0; column < g.columns; ++column) {
            uint8_t code, attribute;
            text_cell(g, row, column, code, attribute);
            uint8_t fg = entry[attribute & 0x0F];
            uint8_t bg = entry[text_background(colours, attribute)];
            for (uint32_t line = 0; line < g.char_height; ++line) {
                uint8_t bits = line < vga.font_height ? font[code * vga.font_height + line] : 0;
                uint8_t* out = index + (static_cast<size_t>(row) * g.char_height + line) * g.width + column * 8;
                for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }
}
