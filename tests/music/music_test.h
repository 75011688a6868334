// Shared by the music tests: a booted machine with the music module at its
// program-start state, and views of the chip's register log.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "music/music.h"
#include "pc/fm/fm.h"
#include "test_machine.h"

inline void music_boot(const MachineConfig& config = test_config()) {
    test_boot(config);
    music_init();
}

using RegisterWrites = std::vector<std::pair<uint8_t, uint8_t>>;

// The (register, value) pairs logged from entry `first` on.
inline RegisterWrites logged_writes(size_t first = 0) {
    RegisterWrites writes;
    const auto& log = fm_chip_log();
    for (size_t i = first; i < log.size(); ++i) writes.emplace_back(log[i].reg, log[i].value);
    return writes;
}
