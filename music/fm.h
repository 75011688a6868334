// The FM chip driver: finds a YM3812-compatible chip at port 0x388, prepares
// it, loads CMF instruments into its nine two-operator voices and keys notes
// on and off.  The only code of the music shows that touches the chip.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/pc.h"

// The 16-byte instrument record of a CMF song's instrument block.  Bytes 0
// to 10 go unchanged to the chip's registers (YM3812 layout); 11 to 15 are
// not read.
struct CmfInstrument {
    uint8_t modulator_characteristic;   // 0x20 + mod: tremolo, vibrato, sustain, rate scaling, multiplier
    uint8_t carrier_characteristic;     // 0x20 + car
    uint8_t modulator_level;            // 0x40 + mod: level scaling, output level
    uint8_t carrier_level;              // 0x40 + car
    uint8_t modulator_attack_decay;     // 0x60 + mod
    uint8_t carrier_attack_decay;       // 0x60 + car
    uint8_t modulator_sustain_release;  // 0x80 + mod
    uint8_t carrier_sustain_release;    // 0x80 + car
    uint8_t modulator_wave;             // 0xE0 + mod
    uint8_t carrier_wave;               // 0xE0 + car
    uint8_t feedback_connection;        // 0xC0 + voice
    uint8_t reserved[5];
};
static_assert(sizeof(CmfInstrument) == 16, "CmfInstrument is the 16-byte record of the song file");
static_assert(offsetof(CmfInstrument, feedback_connection) == 10, "CmfInstrument bytes 0-10 are the registers");

constexpr uint8_t FM_VOICES = 9;
constexpr uint8_t FM_NOTE_INDEXES = 13;  // index 0 is never selected

// Operator register offsets of each voice's modulator and carrier.
extern const uint8_t FM_MODULATOR_OFFSET[FM_VOICES];
extern const uint8_t FM_CARRIER_OFFSET[FM_VOICES];
// F-numbers of the twelve notes of an octave: bits 0-7 and bits 8-9.
extern const uint8_t FM_FNUM_LOW[FM_NOTE_INDEXES];
extern const uint8_t FM_FNUM_HIGH[FM_NOTE_INDEXES];

// The chip's address port; its data port is the next one.
extern uint16_t fm_port;

void fm_write(uint16_t port, uint8_t reg, uint8_t value);
uint16_t fm_detect(uint16_t port);
void fm_probe();
void fm_init();
void fm_rhythm_on();
void fm_rhythm_off();
void fm_load_instrument(uint8_t voice, const CmfInstrument* instrument);
void fm_note_on(uint8_t voice, uint8_t block, uint8_t note_index);
void fm_note_off(uint8_t voice);
