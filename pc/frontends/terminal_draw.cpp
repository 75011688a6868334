// The screen in a terminal: each cell is an upper half block, its
// foreground colour the upper pixel and its background the lower one, in
// 24-bit colour.  The picture is fitted at 4:3 (a cell is about twice as
// tall as wide, so its two halves are about square) and centred; a frame
// sends only the cells that changed since the last.
#include <cstdio>

#include "frontends.h"

namespace {

constexpr uint32_t PIXEL_UNKNOWN = 0xFFFFFFFF;
constexpr char UPPER_HALF_BLOCK[] = "\xE2\x96\x80";

uint32_t pixel_at(const std::vector<uint8_t>& rgb, size_t index) {
    const uint8_t* p = &rgb[index * 3];
    return (static_cast<uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
}

void append_colour(std::string& out, bool background, uint32_t colour) {
    char text[32];
    std::snprintf(text, sizeof text, "\x1B[%d;2;%u;%u;%um", background ? 48 : 38, (colour >> 16) & 0xFF,
                  (colour >> 8) & 0xFF, colour & 0xFF);
    out += text;
}

void terminal_layout(TerminalCanvas& canvas, int cols, int rows) {
    canvas.cols = cols;
    canvas.rows = rows;
    ScreenRect pixels = frontend_fit_4_3(cols, rows * 2);
    canvas.area.w = pixels.w;
    canvas.area.h = pixels.h / 2;
    canvas.area.x = (cols - canvas.area.w) / 2;
    canvas.area.y = (rows - canvas.area.h) / 2;
    canvas.pixels.assign(static_cast<size_t>(canvas.area.w) * canvas.area.h * 2, PIXEL_UNKNOWN);
    canvas.valid = true;
}

}  // namespace

std::string terminal_draw(TerminalCanvas& canvas, const ScreenImage& image, int cols, int rows) {
    std::string out;
    if (!canvas.valid || cols != canvas.cols || rows != canvas.rows) {
        terminal_layout(canvas, cols, rows);
        out += "\x1B[0m\x1B[2J";
    }
    const ScreenRect& area = canvas.area;
    if (area.w <= 0 || area.h <= 0) return out;
    std::vector<uint8_t> small;
    frontend_scale_average(image, area.w, area.h * 2, small);
    uint32_t foreground = PIXEL_UNKNOWN, background = PIXEL_UNKNOWN;
    int cursor_row = -1, cursor_col = -1;
    for (int row = 0; row < area.h; ++row) {
        for (int col = 0; col < area.w; ++col) {
            uint32_t upper = pixel_at(small, static_cast<size_t>(2 * row) * area.w + col);
            uint32_t lower = pixel_at(small, static_cast<size_t>(2 * row + 1) * area.w + col);
            uint32_t* seen = &canvas.pixels[(static_cast<size_t>(row) * area.w + col) * 2];
            if (seen[0] == upper && seen[1] == lower) continue;
            seen[0] = upper;
            seen[1] = lower;
            if (row != cursor_row || col != cursor_col) {
                char move[32];
                std::snprintf(move, sizeof move, "\x1B[%d;%dH", area.y + row + 1, area.x + col + 1);
                out += move;
            }
            if (upper != foreground) append_colour(out, false, foreground = upper);
            if (lower != background) append_colour(out, true, background = lower);
            out += UPPER_HALF_BLOCK;
            cursor_row = row;
            cursor_col = col + 1;
        }
    }
    if (foreground != PIXEL_UNKNOWN) out += "\x1B[0m";
    return out;
}
