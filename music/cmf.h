// The CMF song sequencer: plays a song on the FM chip from the timer
// interrupt (INT 8, the timer at twice its usual rate) while the show runs,
// and repeats it until shut down.
#pragma once

#include <cstdint>

#include "pc/pc.h"

// The song is held in a space of 65536 bytes addressed by 16-bit offsets,
// so no offset the song holds (or that its reading runs to) can leave it.
constexpr uint32_t CMF_SONG_SPACE = 65536;

// Timer divisors: twice the usual rate while a song plays, and the one put
// back at shut-down.
constexpr uint16_t CMF_TIMER_DIVISOR = 0x8000;
constexpr uint16_t CMF_RESTORED_DIVISOR = 0xFFFF;
// Song ticks per interrupt are the tempo product over this.
constexpr uint16_t CMF_TEMPO_DIVISOR = 1500;

// Sequencer state.  Positions are offsets into the song space.
extern uint8_t* cmf_song;         // the song space
extern uint16_t cmf_playing;      // events are processed only while not 0
extern uint16_t cmf_position;     // next byte of the event stream
extern uint16_t cmf_instruments;  // the instrument block
extern uint8_t cmf_status;        // current (running) status byte
extern int32_t cmf_countdown;     // song ticks until the next event is due
extern uint16_t cmf_ticks_per_interrupt;
extern uint16_t cmf_chain_toggle;       // the old handler runs when it is set
extern InterruptHandler cmf_old_timer;  // INT 8 as found at installation

void cmf_timer_install();
// Checks the song (`length` bytes, of which at most CMF_SONG_SPACE are
// used) and starts it: 0 when it plays, 1 when it is refused.
uint16_t cmf_start(const uint8_t* song, uint32_t length);
void cmf_timer_handler();
uint32_t cmf_read_delta();
void cmf_shutdown();
