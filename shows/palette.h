// The VGA colour table (DAC) as the shows drive it: uploads at the start of
// a vertical retrace, and the fade-in of the picture shows.
#pragma once

#include <cstdint>

// A palette: 256 entries of red, green and blue, 0-63 each, addressed by
// byte index 0-767 (index i is component i mod 3 of entry i / 3).
constexpr uint32_t PALETTE_BYTES = 768;
constexpr uint16_t PALETTE_FADE_STEPS = 100;

constexpr uint16_t VGA_INPUT_STATUS_PORT = 0x3DA;
constexpr uint8_t VGA_VERTICAL_RETRACE = 0x08;
constexpr uint16_t VGA_DAC_WRITE_INDEX_PORT = 0x3C8;
constexpr uint16_t VGA_DAC_DATA_PORT = 0x3C9;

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
