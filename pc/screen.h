// The picture a monitor shows, as computed from the video card's state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ScreenImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom
    // The same picture as colour numbers and their colours (0xRRGGBB): a
    // screen never shows more than 256 colours at once.
    std::vector<uint8_t> indexes;
    std::array<uint32_t, 256> palette{};
    std::string mode_name;  // e.g. "80x25 text", "320x200x256"
    bool text = true;       // a text mode is on screen
};

// A text screen as its characters: each cell the character's code in the
// card's character set (code page 437) and its two colours (0xRRGGBB).
struct ScreenTextCell {
    uint8_t code = ' ';
    bool blink = false;  // the attribute blinks the character
    uint32_t foreground = 0, background = 0;
};

struct ScreenText {
    uint32_t columns = 0;
    uint32_t rows = 0;
    std::vector<ScreenTextCell> cells;  // rows top to bottom
};

// Renders the current screen at the mode's own resolution.  False when
// there is nothing to show (no card).
bool screen_render(ScreenImage& image);
// The same without the RGB bytes: colour numbers and palette only.
bool screen_render_indexes(ScreenImage& image);
// The current text screen's characters.  False when a graphics mode (or
// nothing) is on screen.
bool screen_render_text(ScreenText& text);
// Counts mode changes, so a frontend knows when to open or resize.
uint32_t screen_mode_serial();
// Counts the card's changes to what the screen shows: a picture rendered
// while the count stays the same is still the picture on the monitor.
uint64_t screen_changes();
// Refresh rate of the current mode in Hz.
uint32_t screen_refresh_hz();
