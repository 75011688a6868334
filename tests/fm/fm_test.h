// Shared by the chip's and the music tests: register writes at the chip's
// ports, a scratch file name, and the loudest sample of a stretch.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "scratch_folder.h"

inline void chip_write(uint8_t reg, uint8_t value) {
    port_out(0x388, reg);
    port_out(0x389, value);
}

// A sine on voice 0 at 463.5 Hz (carrier at full level, modulator silent),
// keyed on.
inline void chip_play_sine(uint8_t carrier_wave = 0) {
    chip_write(0x23, 0x21);
    chip_write(0x40, 0x3F);
    chip_write(0x43, 0x00);
    chip_write(0x63, 0xF0);
    chip_write(0x83, 0x0A);
    chip_write(0xE3, carrier_wave);
    chip_write(0xA0, 0x63);
    chip_write(0xB0, 0x32);
}

// A file `name` in this process's scratch folder, removed when the program ends.
inline std::string scratch_path(const std::string& name) {
    static const ScratchFolder folder("kelvor_fm");
    return (folder.path / name).string();
}

inline int peak(const std::vector<int16_t>& samples, size_t from = 0, size_t to = SIZE_MAX) {
    int p = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i) p = std::max(p, std::abs(int(samples[i])));
    return p;
}
