#include <gtest/gtest.h>

#include "shows/effects.h"
#include "shows/palette.h"
#include "shows_test.h"

namespace {

TEST(PaletteUpload, WaitsForTheNextRetraceAndSendsTheEntriesWithInterruptsOff) {
    shows_boot();
    uint8_t palette[768];
    shows_test_palette(palette);
    palette_upload(0, 255, palette);
    palette_upload(10, 11, palette);
    ASSERT_EQ(dac_uploads.size(), 2u);
    EXPECT_EQ(dac_uploads[0].bytes, std::vector<uint8_t>(palette, palette + 768));
    EXPECT_EQ(dac_uploads[1].first, 10);
    EXPECT_EQ(dac_uploads[1].bytes, std::vector<uint8_t>(palette + 30, palette + 36));
    for (const DacUpload& u : dac_uploads) {
        EXPECT_TRUE(u.index_with_interrupts);
        EXPECT_TRUE(u.data_without_interrupts);
    }
    // One screen refresh apart at 70 Hz: the second waits for the next retrace.
    EXPECT_NEAR(double(dac_uploads[1].time_ns - dac_uploads[0].time_ns), 1e9 / 70, 1e9 / 70 * 0.02);
    EXPECT_TRUE(int_enabled());
}

TEST(PaletteFadeIn, HundredUploadsOneARefreshFromBlackToNinetyNineHundredths) {
    shows_boot();
    uint8_t target[768];
    shows_test_palette(target);
    target[0] = 63;
    target[1] = 1;
    palette_fade_in(target);
    ASSERT_EQ(dac_uploads.size(), 100u);
    // 99 refreshes between the first and the last upload: about 1.41 s.
    EXPECT_NEAR(double(dac_uploads[99].time_ns - dac_uploads[0].time_ns), 99 * 1e9 / 70, 1e9 / 70);
    EXPECT_EQ(dac_uploads[0].bytes, std::vector<uint8_t>(768, 0));
    EXPECT_EQ(dac_uploads[50].bytes[0], 31);  // 63 x 50 / 100 = 31.5
    EXPECT_EQ(dac_uploads[99].bytes[0], 62);
    EXPECT_EQ(dac_uploads[99].bytes[1], 0);  // 1 x 99 / 100
    for (int s = 0; s < 100; ++s) {
        ASSERT_EQ(dac_uploads[s].bytes.size(), 768u);
        for (int j = 0; j < 768; ++j)
            ASSERT_EQ(dac_uploads[s].bytes[j], target[j] * s / 100) << "step " << s << " byte " << j;
    }
    shows_release();
}

TEST(EffectRandom, SeedsFollowTheGeneratorFromItsFixedStart) {
    shows_boot();
    const uint32_t seeds[] = {103344163, 30999795, 77636914};
    for (uint32_t seed : seeds) {
        effect_random(7);
        EXPECT_EQ(effect_seed, seed);
    }
    effects_init();
    EXPECT_EQ(effect_random(2), 103344163u % 2);
}

TEST(EffectWalk, FirstSixStepsAndComponentsStayWithinTheirRange) {
    shows_boot();
    uint8_t source[768];
    shows_test_palette(source);
    // Steps (entry, down, component): (21,1,0) (22,0,1) (23,0,0) (21,1,2) (22,0,2) (23,1,0).
    source[21 * 3 + 0] = 0;   // goes down from 0: stays 0
    source[22 * 3 + 1] = 63;  // goes up from 63: stays 63
    uint8_t expected[768];
    std::memcpy(expected, source, 768);
    expected[23 * 3 + 0] += 1;
    expected[21 * 3 + 2] -= 1;
    expected[22 * 3 + 2] += 1;
    expected[23 * 3 + 0] -= 1;
    effect_source_palette = source;
    for (uint16_t e : {21, 22, 23, 21, 22, 23}) effect_walk_entry(e);
    EXPECT_EQ(0, std::memcmp(source, expected, 768));
}

TEST(EffectPulse, TenUploadsWithComponentCShowingComponentA) {
    shows_boot();
    uint8_t target[768];
    shows_test_palette(target);
    effect_pulse(target, 14, 17, 16);
    ASSERT_EQ(dac_uploads.size(), 10u);
    std::vector<uint8_t> first(target, target + 768);
    first[16] = target[14];  // entry 5 green shows entry 4 blue
    EXPECT_EQ(dac_uploads[0].bytes, first);
    std::vector<uint8_t> last(target, target + 768);
    last[14] = last[16] = target[14] * 10 / 100;
    last[17] = target[17] * 10 / 100;
    EXPECT_EQ(dac_uploads[9].bytes, last);
    shows_release();
}

TEST(CycleshowPass, SixPulsesEachStartingFromTheFullTarget) {
    shows_boot("60s:x");
    uint8_t target[768];
    shows_test_palette(target);
    // The palette bytes each pulse dims (a, b) and the one that shows a (c).
    const struct {
        int a, b, c;
    } pulses[] = {
        {14, 17, 16},  // entry 4 blue, 5 blue; 5 green shows 4 blue
        {20, 21, 20},  // 6 blue, 7 red
        {23, 26, 27},  // 7 blue, 8 blue; 9 red shows 7 blue
        {32, 35, 32},  // 10 blue, 11 blue
        {38, 38, 39},  // 12 blue; 13 red shows it
        {47, 50, 47},  // 15 blue, 16 blue
    };
    uint64_t start = clock_now();
    cycleshow_pass(target);
    ASSERT_EQ(dac_uploads.size(), 60u);
    EXPECT_GE(dac_uploads[0].time_ns - start, 100'000'000u);  // the pause comes first
    for (size_t p = 0; p < std::size(pulses); ++p) {
        std::vector<uint8_t> first(target, target + 768);
        first[pulses[p].c] = target[pulses[p].a];
        EXPECT_EQ(dac_uploads[p * 10].bytes, first) << "pulse " << p + 1;
        std::vector<uint8_t> last(target, target + 768);
        last[pulses[p].b] = static_cast<uint8_t>(target[pulses[p].b] * 10 / 100);
        last[pulses[p].a] = last[pulses[p].c] = static_cast<uint8_t>(target[pulses[p].a] * 10 / 100);
        EXPECT_EQ(dac_uploads[p * 10 + 9].bytes, last) << "pulse " << p + 1;
    }
    shows_release();
}

TEST(CycleshowPass, KeyDuringAPulseEndsItAndTheRestUploadNothing) {
    shows_boot("300ms:x");
    uint8_t target[768];
    shows_test_palette(target);
    cycleshow_pass(target);
    // 100 ms pause, pulse 1 (10 uploads, to about 240 ms), then pulse 2
    // until the key at 300 ms.
    ASSERT_GT(dac_uploads.size(), 10u);
    EXPECT_LT(dac_uploads.size(), 20u);
    EXPECT_LT(dac_uploads.back().time_ns, 300'000'000u);
    EXPECT_TRUE(dos_key_ready());  // tested, never read
    shows_release();
}

TEST(TextshowPass, FiftyUploadsAPulseAndTheWalkShowsWithTheNextPulse) {
    shows_boot("60s:x");
    uint8_t source[768];
    shows_test_palette(source);
    uint8_t original[768];
    std::memcpy(original, source, 768);
    std::vector<uint8_t> work(768);
    effect_work_palette = work.data();
    textshow_pass(source);
    ASSERT_EQ(dac_uploads.size(), 350u);
    // Pulse 1 dims entry 1 blue: 100, 98, ..., 2 per cent.
    EXPECT_EQ(dac_uploads[0].bytes, std::vector<uint8_t>(original, original + 768));
    EXPECT_EQ(dac_uploads[49].bytes[5], original[5] * 2 / 100);
    // Entries 21-23 stay as they were through pulse 1 and arrive moved
    // with pulse 2's first upload.
    for (int i = 63; i < 72; ++i) EXPECT_EQ(dac_uploads[49].bytes[i], original[i]);
    std::vector<uint8_t> walked(dac_uploads[50].bytes.begin() + 63, dac_uploads[50].bytes.begin() + 72);
    EXPECT_NE(walked, std::vector<uint8_t>(original + 63, original + 72));
    // 3 steps a refresh over 50 refreshes: each component moved at most 50.
    for (int i = 63; i < 72; ++i) EXPECT_LE(std::abs(int(dac_uploads[50].bytes[i]) - int(original[i])), 50);
    // Pulse 2 shows entry 20's red in its green from its first upload.
    EXPECT_EQ(dac_uploads[50].bytes[61], dac_uploads[50].bytes[60]);
}

}  // namespace
