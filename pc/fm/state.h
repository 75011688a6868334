// The FM chip's state and its sound side's, held by the machine record:
// the chip's register file and timers (chip.cpp), the synthesiser
// (synth.cpp), the speakers (audio.cpp) and the recording (wav.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../clock.h"
#include "fm.h"
#include "output_stage.h"

class CNemuopl;
struct SdlLibrary;

struct FmTimer {
    uint8_t count_register;
    uint64_t step_ns;
    uint8_t flag;       // its bit in the status byte and its mask bit in register 4
    uint8_t start_bit;  // its start bit in register 4
    bool running;
    uint64_t next_overflow;
};

struct FmChipState {
    FmTimer timers[2] = {
        {0x02, 80'000, 0x40, 0x01, false, 0},
        {0x03, 320'000, 0x20, 0x02, false, 0},
    };
    bool present = false;
    uint8_t registers[256] = {};
    uint8_t address = 0;
    uint8_t timer_control = 0;  // register 4 as last written without bit 7
    uint8_t flags = 0;
    bool logging = false;
    std::vector<FmRegisterWrite> log;
    uint16_t reads_since_address = 0;
    bool value_since_address = false;
};

constexpr uint32_t FM_RENDER_CHUNK = 1024;

// The core's type is complete only in synth.cpp and machine_state.cpp.
struct FmSynthState {
    std::unique_ptr<CNemuopl> core;
    uint64_t position = 0;  // the next sample to render, counted from boot
    uint64_t made = 0;      // samples rendered since the synthesiser opened
    bool to_wav = false;
    bool to_speakers = false;
    uint64_t speaker_due = CLOCK_NEVER;
    FmOutputStage output{};  // between the chip and both sinks
    bool silent = true;      // nothing to compute: the chip rests
    uint64_t quiet_run = 0;  // samples of resting output since the last key-on or write
    bool asleep = false;     // silent with the device paused: the speakers need no feeding
    // The registers as the program wrote them (the core holds them as played):
    // the chip's register file from the moment synthesis starts at attach.
    uint8_t written[256] = {};
    int16_t stereo[FM_RENDER_CHUNK * 2] = {};  // the core's output, rendered in chunks
    int16_t mono[FM_RENDER_CHUNK] = {};
};

struct FmAudioState {
    const SdlLibrary* sdl = nullptr;  // set while a device is open
    uint32_t device = 0;              // SDL_AudioDeviceID
    bool muted = false;
    int volume = 100;       // percent
    bool draining = false;  // the queue is running down to the cushion
    bool paused = false;    // the chip is silent and the queue has played out
    std::vector<int16_t> silence;
    std::vector<int16_t> scaled;  // samples at the volume
};

// A recording in progress (wav.cpp).
struct FmWavState {
    FILE* file = nullptr;
    std::string path;
    uint64_t data_bytes = 0;
};

struct FmState {
    FmChipState chip;
    FmSynthState synth;
    FmAudioState audio;
    FmWavState wav;
};
