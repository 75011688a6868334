// The show programs' flows run in this process on a booted machine, with
// their stored data, to look at the machine afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "fm/wav_reader.h"
#include "pc/fm/fm.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "shows/show_data.h"
#include "shows_test.h"

namespace {

// The stored palettes are changed by the runs; each test starts from the
// built ones.
struct StoredPalettes {
    uint8_t saved[4][768];
    uint8_t* palettes[4] = {picshow1_palette, picshow2_palette, cycleshow_palette, textshow_palette};
    StoredPalettes() {
        for (int i = 0; i < 4; ++i) std::memcpy(saved[i], palettes[i], 768);
    }
    ~StoredPalettes() {
        for (int i = 0; i < 4; ++i) std::memcpy(palettes[i], saved[i], 768);
    }
};

const ShowData PICSHOW1 = {picshow1_song, picshow1_song_size, picshow1_palette, picshow1_picture, nullptr};
const ShowData CYCLESHOW = {cycleshow_song, cycleshow_song_size, cycleshow_palette, cycleshow_picture, nullptr};
const ShowData TEXTSHOW = {textshow_song, textshow_song_size, textshow_palette, nullptr, textshow_screen};

struct ShowRun {
    const char* name;
    int (*run)(const ShowData&);
    const ShowData* data;
    bool consumes_key;
};
const ShowRun RUNS[] = {
    {"picshow", picshow_run, &PICSHOW1, true},
    {"cycleshow", cycleshow_run, &CYCLESHOW, false},
    {"textshow", textshow_run, &TEXTSHOW, false},
};

int run_show(const ShowRun& show) {
    return machine_call([&] { return show.run(*show.data); });
}

// After a show: the timer at its usual rate with the vector from before,
// every voice keyed off and no key-on written after the last key-off.
void expect_machine_restored(InterruptHandler timer_before) {
    EXPECT_EQ(int_get_vector(8), timer_before);
    EXPECT_EQ(pit_divisor(), 0xFFFFu);
    EXPECT_EQ(bda_read8(BDA_VIDEO_MODE), 3);
    for (uint8_t v = 0; v < 9; ++v) EXPECT_EQ(fm_chip_register(0xB0 + v) & 0x20, 0) << "voice " << v;
    const auto& log = fm_chip_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().reg, 0xB8);  // voice 8's key-off is the last write
}

TEST(ShowRuns, KeyEndsEachShowAndTheMachineIsAsBefore) {
    StoredPalettes keep;
    for (const ShowRun& show : RUNS) {
        SCOPED_TRACE(show.name);
        shows_boot("4s:x");
        fm_chip_log_start();
        InterruptHandler timer_before = int_get_vector(8);
        EXPECT_EQ(run_show(show), 0);
        expect_machine_restored(timer_before);
        // The picture shows read the key; cycleshow and textshow leave it.
        EXPECT_EQ(keyboard_buffered(), show.consumes_key ? 0 : 1);
        EXPECT_GT(dac_uploads.size(), 100u);
    }
}

TEST(ShowRuns, KeyWaitingBeforeTheLoopEndsCycleshowRightAfterItsFadeIn) {
    StoredPalettes keep;
    shows_boot("x");
    EXPECT_EQ(run_show(RUNS[1]), 0);
    // The black palette and the 100 steps of the fade-in, nothing more.
    ASSERT_EQ(dac_uploads.size(), 101u);
    EXPECT_EQ(dac_uploads[0].bytes, std::vector<uint8_t>(768, 0));
    EXPECT_LT(clock_now(), 1'500'000'000u);
}

TEST(ShowRuns, TextshowShowsItsScreenAndUploadsNothingBeforeItsFirstPulse) {
    StoredPalettes keep;
    shows_boot("x");
    EXPECT_EQ(run_show(RUNS[2]), 0);
    EXPECT_TRUE(dac_uploads.empty());
    // The screen was copied, then the closing mode set cleared it.
    EXPECT_EQ(mem_read8(0xB800, 0), ' ');
}

// A break at a given time of the virtual clock.
uint64_t break_at = CLOCK_NEVER;
uint64_t break_next() { return break_at; }
void break_fire() {
    break_at = CLOCK_NEVER;
    keyboard_break();
}

TEST(ShowRuns, BreakEndsEachShowThroughItsShutDownWithStatus130) {
    StoredPalettes keep;
    for (const ShowRun& show : RUNS) {
        SCOPED_TRACE(show.name);
        shows_boot("60s:x");
        fm_chip_log_start();
        InterruptHandler timer_before = int_get_vector(8);
        break_at = 3'000'000'000;
        clock_add_source(break_next, break_fire);
        EXPECT_EQ(run_show(show), 130);
        expect_machine_restored(timer_before);
        EXPECT_EQ(int_get_vector(0x23), nullptr);
        EXPECT_LT(clock_now(), 4'000'000'000u);
    }
}

TEST(ShowRuns, WithoutMemoryForItsBuffersAShowStopsBeforeItTouchesTheMachine) {
    StoredPalettes keep;
    for (const ShowRun& show : RUNS) {
        SCOPED_TRACE(show.name);
        // 1 KB holds the 768-byte buffer; the picture shows' effect buffers do
        // not fit.  textshow needs 768 bytes only: give it none.
        shows_boot("", 1);
        void* hog = show.run == textshow_run ? dos_alloc(512) : nullptr;
        fm_chip_log_start();
        InterruptHandler timer_before = int_get_vector(8);
        std::vector<uint8_t> screen_before(4000), screen_after(4000);
        mem_read_block(0xB800, 0, screen_before.data(), 4000);
        testing::internal::CaptureStdout();
        EXPECT_EQ(run_show(show), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not enough memory for the palette buffers.\n");
        EXPECT_EQ(int_get_vector(8), timer_before);
        EXPECT_EQ(int_get_vector(0x23), nullptr);
        EXPECT_EQ(pit_divisor(), 65536u);
        EXPECT_TRUE(fm_chip_log().empty());
        EXPECT_TRUE(dac_uploads.empty());
        mem_read_block(0xB800, 0, screen_after.data(), 4000);
        EXPECT_EQ(screen_after, screen_before);
        EXPECT_EQ(bda_read8(BDA_VIDEO_MODE), 3);
        dos_free(hog);
    }
}

}  // namespace

namespace {

TEST(ShowRuns, RecordedSoundFallsSilentAfterTheKeyOffsRelease) {
    StoredPalettes keep;
    std::string wav_path = testing::TempDir() + "shows_release.wav";
    MachineConfig config = test_config("vga");
    config.keys = test_keys("6s:x");
    config.sound = wav_path;
    test_boot(config);
    music_init();
    shows_init();
    EXPECT_EQ(machine_call([] { return picshow_run(PICSHOW1); }), 0);
    uint64_t ended = clock_now();
    dos_pause_ms(8000);  // the slowest release of the song's instruments runs out
    fm_detach();
    WavRecording wav;
    ASSERT_TRUE(wav_read(wav_path, wav));
    size_t end_sample = static_cast<size_t>(ended * wav.rate / 1'000'000'000);
    ASSERT_GT(wav.samples.size(), end_sample + 7 * wav.rate);
    int loudest_before = 0, loudest_after = 0;
    for (size_t i = end_sample - wav.rate; i < end_sample; ++i)
        loudest_before = std::max(loudest_before, std::abs(int(wav.samples[i])));
    for (size_t i = end_sample + 6 * wav.rate; i < wav.samples.size(); ++i)
        loudest_after = std::max(loudest_after, std::abs(int(wav.samples[i])));
    EXPECT_GT(loudest_before, 1000);
    EXPECT_LE(loudest_after, 2);
    std::remove(wav_path.c_str());
}

}  // namespace
