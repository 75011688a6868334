// The data stored in the show programs, made at build time from assets/:
// each program links its own (see the programs' show_stored).
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "shows/show.h"

extern const uint8_t picshow1_song[];
extern const uint32_t picshow1_song_size;
extern const uint8_t picshow1_picture[SHOW_PICTURE_BYTES];
extern uint8_t picshow1_palette[PALETTE_BYTES];

extern const uint8_t picshow2_song[];
extern const uint32_t picshow2_song_size;
extern const uint8_t picshow2_picture[SHOW_PICTURE_BYTES];
extern uint8_t picshow2_palette[PALETTE_BYTES];

extern const uint8_t cycleshow_song[];
extern const uint32_t cycleshow_song_size;
extern const uint8_t cycleshow_picture[SHOW_PICTURE_BYTES];
extern uint8_t cycleshow_palette[PALETTE_BYTES];

extern const uint8_t textshow_song[];
extern const uint32_t textshow_song_size;
extern const uint8_t textshow_screen[SHOW_TEXT_SCREEN_BYTES];
extern uint8_t textshow_palette[PALETTE_BYTES];

// The running program's data.
extern const ShowData show_stored;
