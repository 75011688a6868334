// The FM chip (a YM3812 at 0x388/0x389) as the rest of the stand-in PC, the
// frontends and the tests see it: its register file, a log of the register
// writes a program makes, and the sound output's mute switch.
#pragma once

#include <cstdint>
#include <vector>

// The chip's own sample rate: its 14.31818 MHz crystal divided by 288.
constexpr uint32_t FM_SAMPLE_RATE = 49716;

// One register write as the chip saw it, with the status reads that the
// program made around it (the delays a driver puts between port writes).
struct FmRegisterWrite {
    uint64_t time_ns;  // virtual time at which the value arrived
    uint8_t reg;
    uint8_t value;
    uint16_t status_reads_before;  // between the register number and the value
    uint16_t status_reads_after;   // after the value, until the next register number
};

// Starts (or restarts) the log of register writes; it is empty and off at boot.
void fm_chip_log_start();
const std::vector<FmRegisterWrite>& fm_chip_log();

// The value last written to a register (0 from power-on).
uint8_t fm_chip_register(uint8_t reg);

// Samples synthesised since the chip was attached (none when the sound
// goes nowhere).
uint64_t fm_chip_samples();

// Mutes and unmutes the sound that goes to the speakers (not a recording).
void fm_audio_toggle_mute();
bool fm_audio_muted();
// The speakers' volume in percent (100 at start): a step is 10 points,
// down or up, within 0-100; a step also turns muted sound back on.
void fm_audio_volume_step(int direction);
int fm_audio_volume();
