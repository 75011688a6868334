// The VGA colour table (DAC) as the shows drive it: uploads at the start of
// a vertical retrace, and the fade-in of the picture shows.
#pragma once

#include <cstdint>

#include "pc/pc.h"

// A palette: PALETTE_BYTES bytes, 256 entries of red, green and blue, 0-63
// each (byte i is component i mod 3 of entry i / 3).
constexpr uint16_t PALETTE_FADE_STEPS = 100;

// The fade-in's working buffer: allocated once, kept to the end of the run.
extern uint8_t* palette_fade_buffer;

// Loads entries first to last into the DAC at the start of the next
// vertical retrace.
void palette_upload(uint16_t first, uint16_t last, const uint8_t* palette);
// Allocates the fade-in's working buffer if it is not there yet; false when
// the memory is not there.
bool palette_reserve_fade();
// 100 uploads, one a retrace, from black up to 99/100 of the target.
void palette_fade_in(const uint8_t* target);
