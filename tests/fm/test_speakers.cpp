#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fm/fm_test.h"
#include "pc/clock.h"
#include "pc/fm/fm.h"
#include "pc/pc.h"
#include "test_machine.h"

namespace {

// SDL's disk audio driver stands in for a sound card: it plays the device
// into a file of raw samples, in real time.
std::vector<int16_t> play_to_disk_device(bool muted) {
    std::string path = scratch_path("speakers.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    MachineConfig config = test_config();
    config.display = Display::terminal;  // paced to wall time
    config.sound = "on";
    test_boot(config);
    if (fm_audio_muted() != muted) fm_audio_toggle_mute();
    chip_play_sine();
    dos_pause_ms(400);
    fm_detach();
    if (fm_audio_muted()) fm_audio_toggle_mute();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::vector<int16_t> samples;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return samples;
    int16_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, sizeof(int16_t), 4096, f)) > 0) samples.insert(samples.end(), buffer, buffer + n);
    std::fclose(f);
    std::remove(path.c_str());
    return samples;
}

TEST(FmSpeakers, TheSoundGoesToTheAudioDeviceAndMutingSilencesIt) {
    std::vector<int16_t> heard = play_to_disk_device(false);
    ASSERT_GT(heard.size(), FM_SAMPLE_RATE / 10);
    EXPECT_GT(peak(heard), 2000);
    // The tone, at the device's rate of 49716 Hz: the median distance between
    // rising zero crossings.  The median, because a busy machine may let the
    // device's queue run dry now and then, which puts a gap into the sound.
    std::vector<size_t> periods;
    size_t last = 0;
    for (size_t i = 1; i < heard.size(); ++i) {
        if (heard[i - 1] < 0 && heard[i] >= 0) {
            if (last) periods.push_back(i - last);
            last = i;
        }
    }
    ASSERT_GT(periods.size(), 20u);
    std::sort(periods.begin(), periods.end());
    double hz = double(FM_SAMPLE_RATE) / double(periods[periods.size() / 2]);
    EXPECT_NEAR(hz, 463.5, 463.5 * 0.01);

    std::vector<int16_t> muted = play_to_disk_device(true);
    ASSERT_GT(muted.size(), FM_SAMPLE_RATE / 10);
    EXPECT_EQ(peak(muted), 0);
}

// For the speakers alone a silent chip is not computed: from reset until
// it first sounds, and again once the note's release is over.
TEST(FmSpeakers, ASilentChipIsNotComputed) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", scratch_path("silent.raw").c_str(), 1);
    MachineConfig config = test_config();
    config.display = Display::terminal;
    config.sound = "on";
    test_boot(config);
    dos_pause_ms(100);
    EXPECT_EQ(fm_chip_samples(), 0u) << "from reset";
    chip_play_sine();
    dos_pause_ms(100);
    EXPECT_GT(fm_chip_samples(), FM_SAMPLE_RATE / 20) << "while the note sounds";
    chip_write(0xB0, 0x12);  // key off: a release of a few milliseconds
    dos_pause_ms(300);
    uint64_t after_release = fm_chip_samples();
    dos_pause_ms(200);
    EXPECT_EQ(fm_chip_samples(), after_release) << "once the release is over";
    chip_play_sine();
    dos_pause_ms(50);
    EXPECT_GT(fm_chip_samples(), after_release) << "a new note";
    fm_detach();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::remove(scratch_path("silent.raw").c_str());
}

}  // namespace
