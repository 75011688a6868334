// Inside the frontends: what the window and the terminal share, and the
// pieces that tests look at without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../frontend.h"
#include "../screen.h"
#include "bios_keys.h"
#include "chafa_library.h"

// What a key press asks for: a word for the BIOS buffer, or something the
// frontend keeps for itself.
enum class KeyAction {
    none,
    bios,
    break_request,
    screenshot,
    fullscreen,
    mute,
    volume_down,
    volume_up,
    whole_pixels,
    square_pixels,
    help
};

struct KeyEvent {
    KeyAction action = KeyAction::none;
    uint16_t word = 0;  // the BIOS word: the key as the program would get it
};

// One line per key the frontend keeps, for Ctrl+F1 and the README.
extern const char* const FRONTEND_KEY_HELP[];
extern const int FRONTEND_KEY_HELP_COUNT;

// The keys the frontend keeps, then the BIOS table.  Shared by the window
// and the terminal so the two keep the same keys.
KeyEvent frontend_key(uint16_t key, const KeyModifiers& modifiers);
// Carries out a key event that needs no frontend of its own: BIOS words go
// into the buffer, a break is requested, a screenshot is taken, the sound
// muted or louder, the keys listed; what changed is shown through
// `notice`, the calling frontend's own (in the window's title, or the
// terminal's bottom row, for a moment).  Returns false for the ones left to
// the caller (full screen, whole pixels, square pixels).
typedef void (*FrontendNotice)(const std::string& text);
bool frontend_key_act(const KeyEvent& event, FrontendNotice notice);

// --- frames on the virtual clock (frames.cpp) ---
// Starts giving `show` a frame at the card's refresh rate (it returns true
// when the picture changed); stop ends them.
void frames_start(bool (*show)());
void frames_stop();
// Someone typed: look at the picture at the full frame rate again.
void frontend_wake();

// --- window keys (window_keys.cpp) ---
// The key an SDL scancode stands for (0 for none).
uint16_t window_key_from_scancode(int sdl_scancode);
KeyModifiers window_modifiers(unsigned sdl_modifiers);
KeyEvent window_key_event(int sdl_scancode, unsigned sdl_modifiers);

// --- terminal keys (terminal_keys.cpp) ---
// Turns bytes read from a terminal in raw mode into key events: characters
// by the US keyboard, control characters as Ctrl+letter, ESC+key as Alt+key,
// the escape sequences of xterm-style terminals and the Linux console for
// the cursor, editing and function keys with their modifiers.  Returns the
// bytes used; a sequence cut off at the end is left for the next read
// unless `complete` (no more bytes came in time: a lone ESC is Esc).
size_t terminal_keys_parse(const uint8_t* bytes, size_t count, bool complete, std::vector<KeyEvent>& events);

// --- picture geometry and scaling (scale.cpp) ---
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};
// The largest 4:3 rectangle in an area of `width` by `height` squares,
// centred.
ScreenRect frontend_fit_4_3(int width, int height);
// How the window shows a picture: at 4:3 as a monitor does, or with square
// pixels (the mode's own proportions); filtered to fill the area, or
// enlarged by whole pixels only (each picture pixel the same number of
// screen pixels, centred, smaller than the area where it must be).
struct PictureShape {
    bool square_pixels = false;
    bool whole_pixels = false;
};
// Where a picture of `image_w` by `image_h` goes in an area of `width` by
// `height`.
ScreenRect frontend_picture_rect(int width, int height, uint32_t image_w, uint32_t image_h, PictureShape shape);
// The first size of the window: the picture's shape enlarged by the largest
// whole factor that fits `room_w` by `room_h` (the desktop's work area), or
// shrunk to fit it when even the picture's own size does not.
void frontend_window_size(uint32_t image_w, uint32_t image_h, PictureShape shape, int room_w, int room_h, int& w,
                          int& h);
// The size of an aspect-correct picture of a mode: 4:3, never fewer pixels
// across or down than the mode has, at least 640x480.
void frontend_aspect_size(uint32_t width, uint32_t height, uint32_t& out_width, uint32_t& out_height);
// The whole factor by which the sharp scalers enlarge `in` pixels before
// filtering them to `out`: the smallest that reaches `out`.
uint32_t frontend_whole_factor(uint32_t in, uint32_t out);
// The sharp scaler: whole-pixel enlargement, then linear filtering for the
// rest, so pixels stay sharp and even.  For each output position along an
// axis, the two source pixels it lies between and the weight (0-256) of the
// second, 0 where it copies one pixel.
struct SharpAxis {
    std::vector<uint32_t> first, second;
    std::vector<uint32_t> weight;
    std::vector<uint32_t> blended;  // the positions whose weight is not 0
};
// The scaler for one pair of sizes, kept so that frame after frame of the
// same sizes reuse its positions and rows.
struct SharpScaler {
    uint32_t in_w = 0, in_h = 0, out_w = 0, out_h = 0;
    SharpAxis across, down;
    std::vector<uint32_t> rows[2];  // source rows enlarged across
    uint32_t row_source[2] = {UINT32_MAX, UINT32_MAX};
};
void frontend_sharp_prepare(SharpScaler& scaler, uint32_t in_w, uint32_t in_h, uint32_t out_w, uint32_t out_h);
// Scales `src` (in_w by in_h pixels 0x00RRGGBB) into `dst`, rows `pitch`
// bytes apart, out_w by out_h pixels of the same format.  Rows that fall in
// one source row are copies of one enlarged row, so a frame costs little
// more than writing its pixels.
void frontend_sharp_scale(SharpScaler& scaler, const uint32_t* src, uint8_t* dst, size_t pitch);
// The output pixels that source pixels `source` take part in (those
// columns and rows, and the blended ones at its edges).
ScreenRect frontend_sharp_reach(const SharpScaler& scaler, const ScreenRect& source);
// frontend_sharp_scale for the output pixels of `area` only; `dst` is still
// the output's first pixel.
void frontend_sharp_scale_area(SharpScaler& scaler, const uint32_t* src, uint8_t* dst, size_t pitch,
                               const ScreenRect& area);
// RGB bytes as 0x00RRGGBB pixels.
void frontend_pixels_from_rgb(const std::vector<uint8_t>& rgb, std::vector<uint32_t>& pixels);
// Scales `image` to `out_width` by `out_height` the way the window does.
void frontend_scale_sharp(const ScreenImage& image, uint32_t out_width, uint32_t out_height, std::vector<uint8_t>& out);
// Averages each `out_width` by `out_height` cell's share of `image` (for
// reducing a picture to the terminal's few cells).
void frontend_scale_average(const ScreenImage& image, uint32_t out_width, uint32_t out_height,
                            std::vector<uint8_t>& out);

// --- screenshots (screenshot.cpp) ---
// Saves the screen as an aspect-correct PNG named after the program in the
// current folder (PROGRAM-001.png, the first number not in use) and prints
// the name on standard error.
void frontend_screenshot();
// The name part of the running program's path, for titles and file names.
std::string frontend_program_name();

// --- terminal drawing (terminal_draw.cpp) ---
// The terminal's own colour, as it was before the program drew.
constexpr uint32_t TERMINAL_DEFAULT_COLOUR = 0xFF000000;

// One character cell of the terminal.
struct TerminalCell {
    char32_t glyph = U' ';
    uint32_t foreground = TERMINAL_DEFAULT_COLOUR;  // 0xRRGGBB
    uint32_t background = TERMINAL_DEFAULT_COLOUR;
    bool blink = false;
    bool operator==(const TerminalCell&) const = default;
};

// What the terminal shows, remembered so that a new frame sends only the
// cells that changed.
struct TerminalCanvas {
    int cols = 0;
    int rows = 0;
    ScreenRect area;                  // the picture, in cells
    std::vector<TerminalCell> cells;  // cols * rows, rows top to bottom
    bool valid = false;               // false: the whole screen is drawn anew
    std::string notice;               // shown over the bottom row while set
};

// Makes the canvas fit a terminal of `cols` by `rows`, its picture area
// 4:3 in cells about twice as tall as wide.  When the size changed (or the
// canvas was not valid) the canvas is blank and the text returned clears
// the screen; otherwise the text is empty.
std::string terminal_layout(TerminalCanvas& canvas, int cols, int rows);
// The text that brings the terminal from the canvas to `cells` (the
// canvas's size) with the canvas's notice over them; updates the canvas.
std::string terminal_update(TerminalCanvas& canvas, const std::vector<TerminalCell>& cells);
// A picture as upper half blocks in the canvas's picture area: each
// cell's foreground the upper pixel, its background the lower one.
void terminal_cells_half_blocks(const TerminalCanvas& canvas, const ScreenImage& image,
                                std::vector<TerminalCell>& cells);
// A text screen as its characters in Unicode with their colours, centred
// in a larger terminal, its bottom and right cut off in a smaller one.
void terminal_cells_text(const TerminalCanvas& canvas, const ScreenText& text, std::vector<TerminalCell>& cells);
// Layout, half blocks and update in one: the text that draws `image`.
std::string terminal_draw(TerminalCanvas& canvas, const ScreenImage& image, int cols, int rows);
// The same for a text screen.
std::string terminal_draw_text(TerminalCanvas& canvas, const ScreenText& text, int cols, int rows);

// --- pictures in the terminal (terminal_graphics.cpp) ---
struct TerminalPictures {
    TerminalGraphics kind = TerminalGraphics::half_blocks;
    bool detect = false;  // ask the terminal at the first picture
    ChafaLibrary chafa;
    ChafaTermInfo* term_info = nullptr;  // the sequences for pixels
    int cell_w = 10, cell_h = 20;        // a cell in the terminal's pixels
    ScreenImage sent;                    // the picture last sent as pixels
};
// Opens the terminal graphics library when the configuration's kind needs
// it; without it the kind is half blocks.
void terminal_pictures_start(TerminalPictures& pictures, const MachineConfig& config);
// The text that shows `image` in a terminal of `cols` by `rows` in the
// chosen kind: nothing when nothing changed.
std::string terminal_pictures_draw(TerminalPictures& pictures, TerminalCanvas& canvas, const ScreenImage& image,
                                   int cols, int rows);
void terminal_pictures_stop(TerminalPictures& pictures);
// Whether pictures go as pixels (which cells drawn over do not all clear).
bool terminal_pictures_pixels(const TerminalPictures& pictures);
// Whether a terminal's answer to the device attributes query (ESC [ c)
// lists sixel graphics.
bool terminal_answer_has_sixel(const std::string& answer);

// --- the card's character set (codepage.cpp) ---
// The Unicode character of a code of code page 437.
char16_t frontend_cp437_unicode(uint8_t code);
void frontend_append_utf8(std::string& out, char32_t c);

// --- the terminal as a device (tty.cpp) ---
// Opens the controlling terminal for input: no line editing, no echo,
// Ctrl+C still a signal.  False when there is no terminal in the
// foreground.
bool tty_open_input();
// Reads what has been typed, without waiting.
void tty_read_keys(std::vector<KeyEvent>& events);
// Switches to the alternate screen for drawing (stdout and stderr go to a
// holding file meanwhile, shown when the screen is left).
bool tty_enter_screen();
void tty_write(const std::string& text);
// The terminal's size in cells.
bool tty_size(int& cols, int& rows);
// The terminal's size in pixels, where it tells (many do not).
bool tty_pixel_size(int& width, int& height);
// Sends `query` and waits up to `wait_ms` for an answer that ends a control
// sequence (ESC [ ... letter); keys typed meanwhile are kept for reading.
bool tty_query(const std::string& query, std::string& answer, int wait_ms);
// Leaves the alternate screen, shows what was held, puts the terminal back
// as it was.  Safe to call more than once.
void tty_restore();
// The same, with only what a signal handler may do.
void tty_restore_from_signal();
// A stop: the terminal goes back to the shell as it was (from a signal
// handler), and is taken again by tty_resume once the process continues.
void tty_suspend_from_signal();
void tty_continued_from_signal();
// After a continue, with the terminal in the foreground again: raw input
// back, the alternate screen back if it was on.  True when it did so (the
// whole picture is to be drawn again); false also while the process waits
// in the background for its turn.
bool tty_resume();
// Given up by a stop and not yet taken back.
bool tty_suspended();

// --- signals (signals.cpp) ---
// Installs the handlers: the terminal put back on every signal that ends
// the process, INT/TERM/HUP as a break, TSTP and CONT as stop and continue.
void frontend_catch_signals();

// --- the two frontends ---
// False with the reason in `why` when no window can be had.
bool window_start(const MachineConfig& config, Frontend& frontend, std::string& why);
// Whether the environment names a display a window could open on.
bool window_display_named();
bool terminal_start(const MachineConfig& config, Frontend& frontend);
