/*
 * Tests the FM chip through its address and data ports at 0x388 and 0x389: status-register timer
 * flags driven by the emulated clock, flag reset and masking through register 4, a machine without
 * the chip, the write log, and synthesis into WAV recordings. Each test starts with test_boot, so
 * no chip state carries over between cases. Clock values are in nanoseconds, which is why
 * microsecond waits are multiplied by 1000.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "fm/fm_test.h"
#include "fm/wav_reader.h"
#include "pc/clock.h"
#include "pc/fm/fm.h"
#include "pc/pc.h"
#include "test_machine.h"

namespace {

constexpr uint16_t ADDRESS = 0x388;
constexpr uint16_t DATA = 0x389;

uint8_t status() { return port_in(ADDRESS); }

TEST(FmChip, StatusShowsTheTimerFlagsOverTheLowBitsOfAYm3812) {
    struct Case {
        const char* what;
        uint8_t count1, count2, control;
        uint64_t wait_us;
        uint8_t expected;
    };
    // Timer 1 counts in 80 us steps and timer 2 in 320 us steps, from the written count up to 256:
    // a count of 0xFC gives 4 steps, 320 us; a count of 0xFE gives 2 steps, 640 us. A raised flag
    // sets bit 7, plus 0x40 for timer 1 or 0x20 for timer 2, giving 0xC6 or 0xA6, or 0xE6 for
    // both.
    const Case cases[] = {
        {"nothing started", 0xFF, 0xFF, 0x00, 1000, 0x06},
        {"timer 1 before its 80 us", 0xFF, 0x00, 0x01, 70, 0x06},
        {"timer 1 after its 80 us", 0xFF, 0x00, 0x01, 85, 0xC6},
        {"timer 1 after 4 counts", 0xFC, 0x00, 0x01, 330, 0xC6},
        {"timer 2 before its 640 us", 0x00, 0xFE, 0x02, 630, 0x06},
        {"timer 2 after its 640 us", 0x00, 0xFE, 0x02, 650, 0xA6},
        {"both", 0xFF, 0xFF, 0x03, 400, 0xE6},
        {"timer 1 masked", 0xFF, 0x00, 0x41, 1000, 0x06},
        {"timer 2 masked, timer 1 not", 0xFF, 0xFF, 0x23, 1000, 0xC6},
    };
    for (const Case& c : cases) {
        test_boot();
        EXPECT_EQ(status(), 0x06) << c.what;
        chip_write(0x02, c.count1);
        chip_write(0x03, c.count2);
        chip_write(0x04, c.control);
        uint64_t started = clock_now();
        // The time already taken by the three register writes is subtracted, so the total wait
        // from the start write is exactly wait_us.
        clock_advance(c.wait_us * 1000 - (clock_now() - started));
        EXPECT_EQ(status(), c.expected) << c.what;
    }
}

TEST(FmChip, FlagResetAndMaskClearTheFlagsWhileTheTimersRunOn) {
    test_boot();
    chip_write(0x02, 0xFF);
    chip_write(0x04, 0x01);
    clock_advance(100'000);
    EXPECT_EQ(status(), 0xC6);
    chip_write(0x04, 0x80);  // flags reset; the start bit stays
    EXPECT_EQ(status(), 0x06);
    clock_advance(100'000);
    EXPECT_EQ(status(), 0xC6);
    chip_write(0x04, 0x41);  // masking clears a raised flag
    EXPECT_EQ(status(), 0x06);
    chip_write(0x04, 0x00);  // stopped: no more overflows
    clock_advance(1'000'000);
    EXPECT_EQ(status(), 0x06);
}

TEST(FmChip, PollingForATimerFlagJumpsToTheOverflow) {
    test_boot();
    chip_write(0x03, 0x00);  // 256 counts of 320 us: 81.92 ms
    chip_write(0x04, 0x02);
    uint64_t started = clock_now();
    int reads = 0;
    while (!(status() & 0x80)) ASSERT_LT(++reads, 100);
    uint64_t waited = clock_now() - started;
    EXPECT_GE(waited, 81'920'000u);
    // The jump must land on the overflow itself, at most 20 us late.
    EXPECT_LT(waited, 81'920'000u + 20'000u);
}

TEST(FmChip, WithoutTheChipNothingAnswers) {
    MachineConfig config = test_config();
    config.fm = false;
    // With config.fm off, nothing decodes the ports: reads float to 0xFF, the chip's register copy
    // stays 0, and the log stays empty even though it was started.
    test_boot(config);
    fm_chip_log_start();
    chip_write(0x02, 0xFF);
    chip_write(0x04, 0x21);
    clock_advance(1'000'000);
    EXPECT_EQ(port_in(ADDRESS), 0xFF);
    EXPECT_EQ(port_in(DATA), 0xFF);
    EXPECT_EQ(fm_chip_register(0x02), 0x00);
    EXPECT_TRUE(fm_chip_log().empty());
}

TEST(FmChip, LogHoldsEachWriteWithTheStatusReadsAroundIt) {
    test_boot();
    // This write goes to the chip but not to the log; the register check at the end shows it still
    // took effect.
    chip_write(0x20, 0x01);  // before the log starts
    fm_chip_log_start();
    port_out(ADDRESS, 0xA0);
    for (int i = 0; i < 6; ++i) status();
    port_out(DATA, 0x6B);
    uint64_t value_time = clock_now();
    for (int i = 0; i < 35; ++i) status();
    chip_write(0xB0, 0x31);
    status();
    const auto& log = fm_chip_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].reg, 0xA0);
    EXPECT_EQ(log[0].value, 0x6B);
    EXPECT_EQ(log[0].status_reads_before, 6);
    EXPECT_EQ(log[0].status_reads_after, 35);
    // The logged time is the moment the data write began; reading the clock afterwards gives one
    // bus cycle more.
    EXPECT_EQ(log[0].time_ns + CLOCK_BUS_CYCLE_NS, value_time);
    EXPECT_EQ(log[1].reg, 0xB0);
    // Counts of status reads restart at each write: the second entry has none before its data byte
    // and one after it.
    EXPECT_EQ(log[1].status_reads_before, 0);
    EXPECT_EQ(log[1].status_reads_after, 1);
    EXPECT_EQ(fm_chip_register(0x20), 0x01);
    EXPECT_EQ(fm_chip_register(0xB0), 0x31);
}

TEST(FmChip, HeadlessWithoutARecordingSynthesisesNothing) {
    test_boot();
    chip_play_sine();
    dos_pause_ms(1000);
    // Without a recording or speakers, no samples are computed, even while a note is keyed on.
    EXPECT_EQ(fm_chip_samples(), 0u);
}

TEST(FmChip, RecordsEverySampleOfTheRunToAWavFileFinishedAtDetach) {
    std::string path = scratch_path("record.wav");
    MachineConfig config = test_config();
    config.sound = path;
    test_boot(config);
    dos_pause_ms(100);
    chip_play_sine();
    dos_pause_ms(400);
    uint64_t end = clock_now();
    fm_detach();
    fm_detach();  // a second finish changes nothing
    WavRecording wav;
    ASSERT_TRUE(wav_read(path, wav));
    std::remove(path.c_str());
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, FM_SAMPLE_RATE);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.data_size, wav.samples.size() * 2);
    EXPECT_EQ(wav.riff_size, wav.file_size - 8);
    // The file covers the whole run from boot, silence included: one sample per 1/FM_SAMPLE_RATE
    // second of elapsed clock.
    EXPECT_EQ(wav.samples.size(), end * FM_SAMPLE_RATE / 1'000'000'000u);
    EXPECT_EQ(fm_chip_samples(), wav.samples.size());
    size_t tenth = FM_SAMPLE_RATE / 10;
    // The first 100 ms, less a margin of 100 samples, comes before the note is keyed on.
    EXPECT_EQ(peak(wav.samples, 0, tenth - 100), 0);           // silence before the note
    EXPECT_GT(peak(wav.samples, tenth * 2, tenth * 4), 2000);  // the note
}

TEST(FmChip, WaveSelectionTakesEffectOnlyOnceRegister1EnablesIt) {
    std::string path = scratch_path("wave.wav");
    MachineConfig config = test_config();
    config.sound = path;
    test_boot(config);
    chip_play_sine(1);  // half-sine asked for, but not yet enabled: a full sine
    dos_pause_ms(200);
    chip_write(0x01, 0x20);
    dos_pause_ms(200);
    fm_detach();
    WavRecording wav;
    ASSERT_TRUE(wav_read(path, wav));
    std::remove(path.c_str());
    // The recording passes the card's coupling capacitor, which centres a
    // half-sine on zero: its dips then reach about half as far as its peaks,
    // where a full sine's reach as far.
    size_t tenth = FM_SAMPLE_RATE / 10;
    auto dip_over_peak = [&](size_t from, size_t to) {
        auto [low, high] = std::minmax_element(wav.samples.begin() + from, wav.samples.begin() + to);
        // The deepest dip over the highest peak, negated, so a wave symmetric about zero gives
        // about 1.
        return -double(*low) / double(*high);
    };
    EXPECT_GT(peak(wav.samples, tenth, 2 * tenth), 2000);
    EXPECT_GT(dip_over_peak(tenth, 2 * tenth), 0.9);
    // Register 1 was set to 0x20 at 200 ms, so the window from 300 ms to 400 ms holds the
    // half-sine.
    EXPECT_LT(dip_over_peak(3 * tenth, 4 * tenth), 0.6);
}

}  // namespace
