// A minute of a dense song played headless, as a show plays it: every voice
// keyed on again at every timer interrupt (nine note ons, 36 register
// writes, 36.4 times a second).  Recording synthesises every sample of the
// minute with the Nuked OPL3 core; without a recording the chip only keeps
// its registers.  Targets: under 2 s of wall time recording, under 0.1 s
// without.  The counter x_real_time is virtual seconds per wall second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "music/cmf.h"
#include "music/cmf_builder.h"
#include "music/fm.h"
#include "music/music.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t BENCH_PLAY_MS = 60000;

// 32 steps of 3 ticks (one interrupt each), every voice changing note at
// every step, then the restart.
std::vector<uint8_t> dense_song() {
    CmfSong song;
    for (int i = 0; i < 9; ++i) {
        CmfRecord record = cmf_sine_instrument();
        record[0] = static_cast<uint8_t>(0x20 + i % 4);
        record[2] = static_cast<uint8_t>(0x10 + i);
        song.instruments.push_back(record);
    }
    for (uint8_t voice = 0; voice < 9; ++voice) song.events.push_back({0, {static_cast<uint8_t>(0xC0 | voice), voice}});
    for (int step = 0; step < 32; ++step)
        for (uint8_t voice = 0; voice < 9; ++voice) {
            uint8_t note = static_cast<uint8_t>(36 + (step * 7 + voice * 5) % 48);
            song.events.push_back({voice == 0 ? 3u : 0u, {static_cast<uint8_t>(0x90 | voice), note, 100}});
        }
    song.events.push_back({3, {0xFF, 0x2F, 0x00}});
    return cmf_build(song);
}

void play_dense_song(benchmark::State& state, const std::string& sound) {
    std::vector<uint8_t> song = dense_song();
    double wall = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        MachineConfig config;
        config.display = Display::headless;
        config.sound = sound;
        machine_boot(config, {"/BENCH/SHOW.EXE"});
        music_init();
        cmf_timer_install();
        fm_init();
        cmf_start(song.data(), static_cast<uint32_t>(song.size()));
        dos_pause_ms(BENCH_PLAY_MS);
        cmf_shutdown();
        fm_detach();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_real_time"] = BENCH_PLAY_MS / 1000.0 * static_cast<double>(state.iterations()) / wall;
    if (sound != "off") std::remove(sound.c_str());
}

void BM_DenseSongMinuteRecorded(benchmark::State& state) {
    play_dense_song(state, "/tmp/kelvor_bench_music_" + std::to_string(getpid()) + ".wav");
}

void BM_DenseSongMinuteSilent(benchmark::State& state) { play_dense_song(state, "off"); }

}  // namespace

BENCHMARK(BM_DenseSongMinuteRecorded)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DenseSongMinuteSilent)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
