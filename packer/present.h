// The presentation of one picture of the container: its mode chosen from
// its height (or fixed when it was packed) and entered, the picture decoded
// onto the screen centred, and the key that ends its display.
#pragma once

#include <cstdint>

// The picture's logical height as the probe read it, then the height of
// the mode entered.
extern int16_t show_picture_height;

// Sets the presentation's state to its program-start values.
void present_init();

// What show_picture returns for a picture whose delay ran out.
constexpr uint16_t SHOW_TIMED_OUT = 0xFFFF;
// A dissolve draws the picture in this many bands of scattered pixels,
// with this pause after each.
constexpr uint16_t SHOW_DISSOLVE_BANDS = 16;
constexpr uint16_t SHOW_DISSOLVE_PAUSE_MS = 50;

// Shows directory entry `index` and returns the key code that ended it, or
// SHOW_TIMED_OUT.
// Every failure is a fatal stop.
uint16_t show_picture(int16_t index);
// Enters a kit mode, or stops the program when none can be entered.
void show_enter_mode(int16_t mode);
// The kit mode for a picture of the given height.
int16_t show_choose_mode(int16_t height);
