// Pictures in the terminal: which kind of drawing a terminal gets, and the
// drawing of a graphics mode in that kind.
//
// Terminals that show real pixels get them through the terminal graphics
// library: kitty's graphics protocol where the terminal says it is kitty,
// iTerm2's images in iTerm2 and WezTerm, sixels where the terminal lists
// them among its device attributes (ESC [ c); the others get the library's
// symbol art.  Without the library, half blocks.  Pixels are sent as a
// whole picture when it changed; symbols and half blocks as the cells that
// changed.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "../machine.h"
#include "../message.h"
#include "frontends.h"

namespace {

// How long a terminal has to answer the device attributes query; one that
// does not answer costs this once, at the first picture.
constexpr int DEVICE_ATTRIBUTES_WAIT_MS = 300;
// A cell's size in pixels when the terminal does not say.
constexpr int DEFAULT_CELL_W = 10, DEFAULT_CELL_H = 20;

bool needs_library(TerminalGraphics kind) { return kind != TerminalGraphics::half_blocks; }

bool shows_pixels(TerminalGraphics kind) {
    return kind == TerminalGraphics::kitty || kind == TerminalGraphics::sixel || kind == TerminalGraphics::iterm2;
}

bool env_is(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

TerminalGraphics detect_kind() {
    if (env_is("TERM", "xterm-kitty") || env_set("KITTY_WINDOW_ID")) return TerminalGraphics::kitty;
    if (env_is("TERM_PROGRAM", "iTerm.app") || env_is("TERM_PROGRAM", "WezTerm")) return TerminalGraphics::iterm2;
    std::string answer;
    if (tty_query("\x1B[c", answer, DEVICE_ATTRIBUTES_WAIT_MS) && terminal_answer_has_sixel(answer))
        return TerminalGraphics::sixel;
    return TerminalGraphics::symbols;
}

int pixel_mode(TerminalGraphics kind) {
    switch (kind) {
    case TerminalGraphics::kitty: return CHAFA_PIXEL_MODE_KITTY;
    case TerminalGraphics::sixel: return CHAFA_PIXEL_MODE_SIXELS;
    case TerminalGraphics::iterm2: return CHAFA_PIXEL_MODE_ITERM2;
    default: return CHAFA_PIXEL_MODE_SYMBOLS;
    }
}

// The size of a cell in the pixels sent.  Sixels are shown as sent, so
// they go at the terminal's own pixels; kitty and iTerm2 scale a picture
// to the cells it is given, so it goes at no more than its own pixels (a
// fraction of the bytes for a small mode on a large terminal).
void sent_cell_size(const TerminalPictures& pictures, const ScreenImage& image, int cols, int rows, int& w, int& h) {
    w = pictures.cell_w;
    h = pictures.cell_h;
    if (pictures.kind != TerminalGraphics::kitty && pictures.kind != TerminalGraphics::iterm2) return;
    w = std::clamp((static_cast<int>(image.width) + cols - 1) / std::max(cols, 1), 1, w);
    h = std::clamp((static_cast<int>(image.height) + rows - 1) / std::max(rows, 1), 1, h);
}

// A canvas of the library `cols` by `rows` cells with `image` drawn in it.
ChafaCanvas* library_canvas(const TerminalPictures& pictures, const ScreenImage& image, int cols, int rows) {
    const ChafaLibrary& chafa = pictures.chafa;
    ChafaCanvasConfig* config = chafa.config_new();
    int cell_w, cell_h;
    sent_cell_size(pictures, image, cols, rows, cell_w, cell_h);
    chafa.config_set_geometry(config, cols, rows);
    chafa.config_set_cell_geometry(config, cell_w, cell_h);
    chafa.config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa.config_set_pixel_mode(config, pixel_mode(pictures.kind));
    ChafaCanvas* canvas = chafa.canvas_new(config);
    chafa.config_unref(config);
    if (canvas)
        chafa.canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, image.rgb.data(), static_cast<int>(image.width),
                                     static_cast<int>(image.height), static_cast<int>(image.width) * 3);
    return canvas;
}

std::string draw_symbols(TerminalPictures& pictures, TerminalCanvas& canvas, const ScreenImage& image, int cols,
                         int rows) {
    std::string out = terminal_layout(canvas, cols, rows);
    const ScreenRect& area = canvas.area;
    std::vector<TerminalCell> cells(canvas.cells.size());
    ChafaCanvas* drawn = area.w > 0 && area.h > 0 ? library_canvas(pictures, image, area.w, area.h) : nullptr;
    if (!drawn) return out;
    for (int row = 0; row < area.h; ++row)
        for (int col = 0; col < area.w; ++col) {
            TerminalCell& cell = cells[static_cast<size_t>(area.y + row) * cols + area.x + col];
            uint32_t glyph = pictures.chafa.canvas_get_char_at(drawn, col, row);
            int fg = 0, bg = 0;
            pictures.chafa.canvas_get_colors_at(drawn, col, row, &fg, &bg);
            cell.glyph = glyph ? static_cast<char32_t>(glyph) : U' ';
            cell.foreground = static_cast<uint32_t>(fg) & 0xFFFFFF;
            cell.background = static_cast<uint32_t>(bg) & 0xFFFFFF;
        }
    pictures.chafa.canvas_unref(drawn);
    return out + terminal_update(canvas, cells);
}

// The picture's cells for pixels: 4:3 in the terminal's pixels, whole
// cells, the last row left free so that the picture never scrolls the
// screen.
ScreenRect pixel_area(const TerminalPictures& pictures, int cols, int rows) {
    ScreenRect fit = frontend_fit_4_3(cols * pictures.cell_w, std::max(rows - 1, 1) * pictures.cell_h);
    ScreenRect area;
    area.w = std::max(fit.w / pictures.cell_w, 1);
    area.h = std::max(fit.h / pictures.cell_h, 1);
    area.x = (cols - area.w) / 2;
    area.y = (rows - 1 - area.h) / 2;
    return area;
}

std::string draw_pixels(TerminalPictures& pictures, TerminalCanvas& canvas, const ScreenImage& image, int cols,
                        int rows) {
    std::string out = terminal_layout(canvas, cols, rows);
    if (!out.empty()) pictures.sent = ScreenImage{};
    // The cells stay blank but for a notice in the row below the picture.
    out += terminal_update(canvas, std::vector<TerminalCell>(canvas.cells.size()));
    if (image.width == pictures.sent.width && image.height == pictures.sent.height && image.rgb == pictures.sent.rgb)
        return out;
    canvas.area = pixel_area(pictures, cols, rows);
    ChafaCanvas* drawn = library_canvas(pictures, image, canvas.area.w, canvas.area.h);
    if (!drawn) return out;
    ChafaGString* printed = pictures.chafa.canvas_print(drawn, pictures.term_info);
    pictures.chafa.canvas_unref(drawn);
    if (!printed) return out;
    char move[32];
    std::snprintf(move, sizeof move, "\x1B[%d;%dH", canvas.area.y + 1, canvas.area.x + 1);
    // kitty keeps every picture sent until told to forget it.
    if (pictures.kind == TerminalGraphics::kitty) out += "\x1B_Ga=d\x1B\\";
    out += move;
    out.append(printed->str, printed->len);
    pictures.chafa.string_free(printed, 1);
    pictures.sent = image;
    return out;
}

}  // namespace

bool terminal_answer_has_sixel(const std::string& answer) {
    // ESC [ ? Ps ; Ps ... c: the first is the terminal's class, the rest
    // what it can do; 4 is sixel graphics.
    size_t start = answer.find("\x1B[?");
    if (start == std::string::npos) return false;
    size_t end = answer.find('c', start);
    if (end == std::string::npos) return false;
    std::string params = answer.substr(start + 3, end - start - 3);
    size_t at = params.find(';');
    while (at != std::string::npos) {
        size_t next = params.find(';', at + 1);
        if (params.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1) == "4") return true;
        at = next;
    }
    return false;
}

void terminal_pictures_start(TerminalPictures& pictures, const MachineConfig& config) {
    pictures = TerminalPictures{};
    TerminalGraphics wanted = config.terminal_graphics;
    pictures.kind = TerminalGraphics::half_blocks;
    if (!needs_library(wanted)) return;
    std::string why;
    if (!chafa_library_open(config.chafa_library, pictures.chafa, why)) {
        // Asked for by hand: say why it is not there.  Otherwise half
        // blocks are a picture too.
        if (wanted != TerminalGraphics::automatic)
            message_line(
                "no terminal graphics library (%s); install chafa (the libchafa0 package on Debian and "
                "Ubuntu) for pictures in the terminal; drawing half blocks",
                why.c_str());
        return;
    }
    pictures.kind = wanted == TerminalGraphics::automatic ? TerminalGraphics::symbols : wanted;
    pictures.detect = wanted == TerminalGraphics::automatic;
}

std::string terminal_pictures_draw(TerminalPictures& pictures, TerminalCanvas& canvas, const ScreenImage& image,
                                   int cols, int rows) {
    if (pictures.detect) {
        pictures.detect = false;
        pictures.kind = detect_kind();
    }
    if (shows_pixels(pictures.kind) && !pictures.term_info) {
        int w = 0, h = 0;
        if (tty_pixel_size(w, h) && cols > 0 && rows > 0 && w >= cols && h >= rows) {
            pictures.cell_w = w / cols;
            pictures.cell_h = h / rows;
        } else {
            pictures.cell_w = DEFAULT_CELL_W;
            pictures.cell_h = DEFAULT_CELL_H;
        }
        pictures.term_info = pictures.chafa.term_db_get_fallback_info(pictures.chafa.term_db_get_default());
        if (!pictures.term_info) pictures.kind = TerminalGraphics::symbols;
    }
    if (shows_pixels(pictures.kind)) return draw_pixels(pictures, canvas, image, cols, rows);
    if (pictures.kind == TerminalGraphics::symbols) return draw_symbols(pictures, canvas, image, cols, rows);
    return terminal_draw(canvas, image, cols, rows);
}

void terminal_pictures_stop(TerminalPictures& pictures) {
    if (pictures.term_info) pictures.chafa.term_info_unref(pictures.term_info);
    pictures = TerminalPictures{};
}

bool terminal_pictures_pixels(const TerminalPictures& pictures) { return shows_pixels(pictures.kind); }
