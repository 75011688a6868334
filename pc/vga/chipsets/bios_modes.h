// The 256-colour modes a chip's video BIOS sets, as tables of packed modes:
// mode number, width, height, bytes per line, and the text rows and
// character height the BIOS leaves at 0040:0084 and 0040:0085.
#pragma once

#include <cstdint>

#include "../chipset.h"

struct ChipModes {
    const VgaPackedMode* modes;
    int count;
    // Puts the chip's bank registers back to bank 0, as its BIOS does after
    // a mode set (may be null).
    void (*bank_reset)();
};

template <int N>
ChipModes chip_modes(const VgaPackedMode (&modes)[N], void (*bank_reset)()) {
    return {modes, N, bank_reset};
}

// The table's mode `number`, or nullptr.
const VgaPackedMode* chip_mode_find(const ChipModes& table, uint8_t number);
// Whether video memory holds the whole screen of the mode.
bool chip_mode_fits(const VgaPackedMode& mode);
// Sets a mode of the table: false when the table does not have it.  A mode
// the video memory cannot hold is refused (true, nothing changes), as the
// real BIOS ignores it.  Bit 7 of `number` keeps video memory.
bool chip_mode_set(const ChipModes& table, uint8_t number);
// INT 10h AH=00h with one of the table's mode numbers; false for any other call.
bool chip_mode_call(const ChipModes& table, const BiosRegs& regs);
