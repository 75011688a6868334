// Helpers for the shows' tests: a recorder in place of the DAC's write
// ports, and a booted machine with the show modules at their start values.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "music/music.h"
#include "pc/clock.h"
#include "pc/pc.h"
#include "pc/ports.h"
#include "shows/show.h"
#include "test_machine.h"

// One palette upload as the DAC's ports saw it.
struct DacUpload {
    uint64_t time_ns;  // when the write index was set
    uint8_t first;     // the write index
    bool index_with_interrupts;
    bool data_without_interrupts = true;
    std::vector<uint8_t> bytes;
};

inline std::vector<DacUpload> dac_uploads;

inline uint8_t dac_recorder_read(uint16_t) { return 0; }
inline void dac_recorder_write(uint16_t port, uint8_t value) {
    if (port == 0x3C8) {
        dac_uploads.push_back({clock_now(), value, int_enabled(), true, {}});
    } else if (!dac_uploads.empty()) {
        dac_uploads.back().bytes.push_back(value);
        if (int_enabled()) dac_uploads.back().data_without_interrupts = false;
    }
}

// Boots a plain VGA machine with the given key script and puts the
// recorder on the DAC's write index and data ports.
inline void shows_boot(const char* keys = "", uint32_t memory_kb = 0) {
    MachineConfig config = test_config("vga");
    config.keys = test_keys(keys);
    config.memory_kb = memory_kb;
    test_boot(config);
    music_init();
    shows_init();
    dac_uploads.clear();
    ports_map(0x3C8, 0x3C9, dac_recorder_read, dac_recorder_write);
}

// A palette whose every byte differs and lies in 1-63, so that any byte
// moved or scaled wrongly shows.
inline void shows_test_palette(uint8_t palette[768]) {
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(1 + (i * 37) % 63);
}
