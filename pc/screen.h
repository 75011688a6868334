// The picture a monitor shows, as computed from the video card's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScreenImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;   // width * height * 3 bytes, rows top to bottom
    std::string mode_name;      // e.g. "80x25 text", "320x200x256"
    bool text = true;           // a text mode is on screen
};

// Renders the current screen at the mode's own resolution.  False when
// there is nothing to show (no card).
bool screen_render(ScreenImage& image);
// Counts mode changes, so a frontend knows when to open or resize.
uint32_t screen_mode_serial();
// Refresh rate of the current mode in Hz.
uint32_t screen_refresh_hz();
