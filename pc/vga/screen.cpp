// What the monitor shows: the renderer's entry points (pc/screen.h).
#include "../screen.h"

#include <cstdio>

#include "card.h"

namespace {

constexpr VgaShapeCount& shapes = vga.shapes;

std::string screen_mode_name(const VgaGeometry& g) {
    char name[48];
    if (g.layout == VgaLayout::text) std::snprintf(name, sizeof name, "%ux%u text", g.columns, g.rows);
    else std::snprintf(name, sizeof name, "%ux%ux%u", g.width, g.height, g.colours_256 ? 256 : 16);
    return name;
}

// The picture as DAC entries, rendered again only when something other
// than the DAC changed since the last time.
void screen_render_entries(const VgaGeometry& g, std::vector<uint8_t>& indexes) {
    size_t pixels = static_cast<size_t>(g.width) * g.height;
    uint64_t at = vga.picture_changes - vga.dac_changes;
    if (vga.rendered.size() != pixels || vga.rendered_at != at) {
        vga.rendered.assign(pixels, 0);
        if (g.layout == VgaLayout::text) vga_render_text(g, vga.rendered.data());
        else vga_render_graphics(g, vga.rendered.data());
        vga.rendered_at = at;
    }
    indexes = vga.rendered;
}

}  // namespace

bool screen_render_indexes(ScreenImage& image) {
    if (!vga.present) return false;
    VgaGeometry g = vga_geometry();
    image.width = g.width;
    image.height = g.height;
    image.text = g.layout == VgaLayout::text;
    image.mode_name = screen_mode_name(g);
    image.palette.fill(0);
    // Blanked, and graphics of 16 colours, show black.
    if (g.blank || !(image.text || g.colours_256)) {
        image.indexes.assign(static_cast<size_t>(g.width) * g.height, 0);
        return true;
    }
    screen_render_entries(g, image.indexes);
    for (int i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        vga_dac_rgb8(static_cast<uint8_t>(i), rgb);
        image.palette[i] = static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    }
    return true;
}

bool screen_render(ScreenImage& image) {
    if (!screen_render_indexes(image)) return false;
    size_t pixels = image.indexes.size();
    image.rgb.resize(pixels * 3);
    uint8_t* out = image.rgb.data();
    for (size_t i = 0; i < pixels; ++i, out += 3) {
        uint32_t colour = image.palette[image.indexes[i]];
        out[0] = static_cast<uint8_t>(colour >> 16);
        out[1] = static_cast<uint8_t>(colour >> 8);
        out[2] = static_cast<uint8_t>(colour);
    }
    return true;
}

bool screen_render_text(ScreenText& text) {
    if (!vga.present) return false;
    VgaGeometry g = vga_geometry();
    if (g.layout != VgaLayout::text) return false;
    vga_text_cells(g, text);
    return true;
}

// Counts BIOS mode sets and every change of the screen's shape, however it
// came about (the kit programs its 360x480 mode register by register).
uint32_t screen_mode_serial() {
    if (!vga.present) return 0;
    VgaGeometry g = vga_geometry();
    VgaScreenShape shape{g.layout, g.width, g.height};
    if (!(shape == shapes.last_shape) || vga.mode_serial != shapes.last_mode_serial) {
        shapes.last_shape = shape;
        shapes.last_mode_serial = vga.mode_serial;
        ++shapes.serial;
    }
    return shapes.serial;
}

uint64_t screen_changes() { return vga.present ? vga.picture_changes : 0; }

uint32_t screen_refresh_hz() { return vga_refresh_hz(); }
