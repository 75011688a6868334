#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cmf_builder.h"
#include "fm/fm_test.h"
#include "fm/wav_reader.h"
#include "music/cmf.h"
#include "music/fm.h"
#include "music_test.h"
#include "pc/clock.h"
#include "pc/pc.h"

namespace {

constexpr double TIMER_PERIOD_S = 32768.0 / 1193182.0;
constexpr int LOUD = 1000;

struct Note {
    int start_interrupt;  // the interrupt that keys it on (1 = the first after the start)
    int end_interrupt;    // the one that keys it off
    uint16_t fnumber;
    int block;
};

double fundamental_hz(uint16_t fnumber, int block) { return fnumber * 49716.0 / std::pow(2.0, 20 - block); }

// First sample at or after `from` whose magnitude reaches `level`.
size_t first_loud(const std::vector<int16_t>& s, size_t from, int level) {
    for (size_t i = from; i < s.size(); ++i)
        if (std::abs(s[i]) >= level) return i;
    return s.size();
}

// Frequency from the rising zero crossings, each placed between its two
// samples by linear interpolation.
double measured_hz(const std::vector<int16_t>& s, size_t from, size_t to) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            double at = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * 49716.0 / (last - first) : 0;
}

TEST(CmfSound, NotesSoundAtTheirInterruptsAndPitchesAndFallSilentAfterShutdown) {
    // Three notes with rests between them, 3 ticks per interrupt; the last
    // is still held when the show shuts down.
    CmfSong song;
    song.instruments = {cmf_sine_instrument()};
    song.events = {{0, {0xC0, 0}},      {0, {0x90, 69, 100}},  {30, {0x80, 69, 0}},       {30, {0x90, 60, 100}},
                   {30, {0x80, 60, 0}}, {30, {0x90, 72, 100}}, {3000, {0xFF, 0x2F, 0x00}}};
    const Note notes[] = {{1, 11, 0x263, 4}, {21, 31, 0x16B, 4}, {41, 0, 0x16B, 5}};
    const int shutdown_interrupt = 55;

    std::string path = scratch_path("song.wav");
    MachineConfig config = test_config();
    config.sound = path;
    music_boot(config);
    cmf_timer_install();
    double timer_start_s = clock_now() / 1e9;
    testing::internal::CaptureStdout();
    fm_probe();
    testing::internal::GetCapturedStdout();
    fm_init();
    std::vector<uint8_t> bytes = cmf_build(song);
    ASSERT_EQ(cmf_start(bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
    dos_pause_ms(static_cast<uint16_t>((shutdown_interrupt + 0.5) * TIMER_PERIOD_S * 1000 - clock_now() / 1e6));
    double shutdown_s = clock_now() / 1e9;
    cmf_shutdown();
    dos_pause_ms(600);
    fm_detach();

    WavRecording wav;
    ASSERT_TRUE(wav_read(path, wav));
    std::remove(path.c_str());
    const std::vector<int16_t>& s = wav.samples;
    auto sample_at = [&](double seconds) { return static_cast<size_t>(seconds * 49716); };
    auto interrupt_s = [&](int k) { return timer_start_s + k * TIMER_PERIOD_S; };

    size_t search_from = 0;
    for (const Note& note : notes) {
        double expected_onset = interrupt_s(note.start_interrupt);
        size_t onset = first_loud(s, search_from, LOUD);
        ASSERT_LT(onset, s.size());
        EXPECT_NEAR(onset / 49716.0, expected_onset, TIMER_PERIOD_S) << note.start_interrupt;
        double end_s = note.end_interrupt ? interrupt_s(note.end_interrupt) : shutdown_s;
        double hz = measured_hz(s, sample_at(onset / 49716.0 + 0.02), sample_at(end_s - 0.02));
        double expected_hz = fundamental_hz(note.fnumber, note.block);
        EXPECT_NEAR(hz, expected_hz, expected_hz * 0.01) << note.start_interrupt;
        // Silent again before the next note (or the end of the recording).
        size_t quiet_from = sample_at(end_s + 0.2);
        EXPECT_LT(peak(s, quiet_from, quiet_from + sample_at(0.05)), 50) << note.start_interrupt;
        search_from = quiet_from;
    }
    EXPECT_NEAR(fundamental_hz(0x263, 4), 463.5, 0.1);  // MIDI note 69 as these tables play it
    EXPECT_GT(peak(s, sample_at(shutdown_s - 0.1), sample_at(shutdown_s)), LOUD);
    EXPECT_LT(peak(s, sample_at(shutdown_s + 0.3), s.size()), 50);
}

}  // namespace
