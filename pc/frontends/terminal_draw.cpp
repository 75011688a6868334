// The screen in a terminal as character cells in 24-bit colour: a text
// screen as its own characters, a picture as half blocks (each cell's
// foreground the upper pixel, its background the lower one) or as the cells
// the terminal graphics library chose.  The picture is fitted at 4:3 (a
// cell is about twice as tall as wide, so its two halves are about square)
// and centred; a frame sends only the cells that changed since the last.
#include <algorithm>
#include <cstdio>

#include "frontends.h"

namespace {

constexpr char32_t UPPER_HALF_BLOCK = U'\u2580';

uint32_t pixel_at(const std::vector<uint8_t>& rgb, size_t index) {
    const uint8_t* p = &rgb[index * 3];
    return (static_cast<uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
}

void append_colour(std::string& out, bool background, uint32_t colour) {
    char text[32];
    if (colour == TERMINAL_DEFAULT_COLOUR) std::snprintf(text, sizeof text, "\x1B[%dm", background ? 49 : 39);
    else
        std::snprintf(text, sizeof text, "\x1B[%d;2;%u;%u;%um", background ? 48 : 38, (colour >> 16) & 0xFF,
                      (colour >> 8) & 0xFF, colour & 0xFF);
    out += text;
}

// What the terminal's pen is set to while an update is written.
struct Pen {
    uint32_t foreground = TERMINAL_DEFAULT_COLOUR;
    uint32_t background = TERMINAL_DEFAULT_COLOUR;
    bool blink = false;
    bool touched = false;  // some attribute was set: reset at the end
};

void append_pen(std::string& out, Pen& pen, const TerminalCell& cell) {
    if (cell.foreground != pen.foreground) append_colour(out, false, pen.foreground = cell.foreground);
    if (cell.background != pen.background) append_colour(out, true, pen.background = cell.background);
    if (cell.blink != pen.blink) out += (pen.blink = cell.blink) ? "\x1B[5m" : "\x1B[25m";
    pen.touched = true;
}

// A notice: dark text on light grey, from the bottom row's left.
void overlay_notice(const TerminalCanvas& canvas, std::vector<TerminalCell>& cells) {
    if (canvas.notice.empty() || canvas.rows <= 0) return;
    size_t at = static_cast<size_t>(canvas.rows - 1) * canvas.cols;
    std::string text = " " + canvas.notice + " ";
    for (size_t i = 0; i < text.size() && i < static_cast<size_t>(canvas.cols); ++i)
        cells[at + i] = TerminalCell{static_cast<unsigned char>(text[i]), 0x000000, 0xC0C0C0, false};
}

}  // namespace

std::string terminal_layout(TerminalCanvas& canvas, int cols, int rows) {
    if (canvas.valid && cols == canvas.cols && rows == canvas.rows) return "";
    canvas.cols = cols;
    canvas.rows = rows;
    ScreenRect pixels = frontend_fit_4_3(cols, rows * 2);
    canvas.area.w = pixels.w;
    canvas.area.h = pixels.h / 2;
    canvas.area.x = (cols - canvas.area.w) / 2;
    canvas.area.y = (rows - canvas.area.h) / 2;
    canvas.cells.assign(static_cast<size_t>(std::max(cols, 0)) * std::max(rows, 0), TerminalCell{});
    canvas.valid = true;
    return "\x1B[0m\x1B[2J";
}

std::string terminal_update(TerminalCanvas& canvas, const std::vector<TerminalCell>& cells) {
    std::string out;
    if (cells.size() != canvas.cells.size()) return out;
    std::vector<TerminalCell> noticed;
    const std::vector<TerminalCell>& shown = canvas.notice.empty() ? cells : noticed;
    if (!canvas.notice.empty()) {
        noticed = cells;
        overlay_notice(canvas, noticed);
    }
    Pen pen;
    int cursor_row = -1, cursor_col = -1;
    for (int row = 0; row < canvas.rows; ++row) {
        for (int col = 0; col < canvas.cols; ++col) {
            size_t at = static_cast<size_t>(row) * canvas.cols + col;
            const TerminalCell& cell = shown[at];
            if (canvas.cells[at] == cell) continue;
            canvas.cells[at] = cell;
            if (row != cursor_row || col != cursor_col) {
                char move[32];
                std::snprintf(move, sizeof move, "\x1B[%d;%dH", row + 1, col + 1);
                out += move;
            }
            append_pen(out, pen, cell);
            frontend_append_utf8(out, cell.glyph);
            cursor_row = row;
            // After the last column the cursor waits to wrap: move it anew.
            cursor_col = col + 1 < canvas.cols ? col + 1 : -1;
        }
    }
    if (pen.touched) out += "\x1B[0m";
    return out;
}

void terminal_cells_half_blocks(const TerminalCanvas& canvas, const ScreenImage& image,
                                std::vector<TerminalCell>& cells) {
    cells.assign(canvas.cells.size(), TerminalCell{});
    const ScreenRect& area = canvas.area;
    if (area.w <= 0 || area.h <= 0) return;
    std::vector<uint8_t> small;
    frontend_scale_average(image, area.w, area.h * 2, small);
    for (int row = 0; row < area.h; ++row)
        for (int col = 0; col < area.w; ++col) {
            TerminalCell& cell = cells[static_cast<size_t>(area.y + row) * canvas.cols + area.x + col];
            cell.glyph = UPPER_HALF_BLOCK;
            cell.foreground = pixel_at(small, static_cast<size_t>(2 * row) * area.w + col);
            cell.background = pixel_at(small, static_cast<size_t>(2 * row + 1) * area.w + col);
        }
}

void terminal_cells_text(const TerminalCanvas& canvas, const ScreenText& text, std::vector<TerminalCell>& cells) {
    cells.assign(canvas.cells.size(), TerminalCell{});
    int text_cols = static_cast<int>(text.columns), text_rows = static_cast<int>(text.rows);
    int x0 = std::max(0, (canvas.cols - text_cols) / 2), y0 = std::max(0, (canvas.rows - text_rows) / 2);
    int shown_cols = std::min(text_cols, canvas.cols), shown_rows = std::min(text_rows, canvas.rows);
    for (int row = 0; row < shown_rows; ++row)
        for (int col = 0; col < shown_cols; ++col) {
            const ScreenTextCell& from = text.cells[static_cast<size_t>(row) * text.columns + col];
            TerminalCell& cell = cells[static_cast<size_t>(y0 + row) * canvas.cols + x0 + col];
            cell.glyph = frontend_cp437_unicode(from.code);
            cell.foreground = from.foreground;
            cell.background = from.background;
            cell.blink = from.blink;
        }
}

std::string terminal_draw(TerminalCanvas& canvas, const ScreenImage& image, int cols, int rows) {
    std::string out = terminal_layout(canvas, cols, rows);
    std::vector<TerminalCell> cells;
    terminal_cells_half_blocks(canvas, image, cells);
    return out + terminal_update(canvas, cells);
}

std::string terminal_draw_text(TerminalCanvas& canvas, const ScreenText& text, int cols, int rows) {
    std::string out = terminal_layout(canvas, cols, rows);
    std::vector<TerminalCell> cells;
    terminal_cells_text(canvas, text, cells);
    return out + terminal_update(canvas, cells);
}
