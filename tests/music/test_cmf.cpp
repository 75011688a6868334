/*
 * Tests the CMF sequencer by playing songs built with cmf_build on a booted machine and reading
 * the chip's register log one timer interrupt at a time. start_show boots the machine, installs
 * the timer handler, readies the chip and starts the song. run_interrupts advances the emulated
 * clock until each further interrupt is delivered. It files the writes made meanwhile under that
 * interrupt. key_ons and interrupts_with_notes reduce those per-interrupt logs to which voices
 * were keyed on, and when. Tests also read the sequencer's globals directly, such as
 * cmf_ticks_per_interrupt, cmf_status, cmf_position, cmf_playing and cmf_old_timer.
 */
#include <gtest/gtest.h>

#include <string>

#include "cmf_builder.h"
#include "music/cmf.h"
#include "music/fm.h"
#include "music_test.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/pc.h"

namespace {

// The key-on bit of the B0h–B8h registers: a note on writes B4h = 32h, with the bit set, and a
// note off writes B4h = 00h.
constexpr uint8_t KEY_ON = 0x20;

// A booted machine with the sequencer hooked in as a show does it, the
// song started and the register log running.
uint16_t start_show(const std::vector<uint8_t>& song) {
    music_boot();
    cmf_timer_install();
    // fm_probe announces the chip on stdout; capturing and discarding it keeps the announcement
    // out of the test's output.
    testing::internal::CaptureStdout();
    fm_probe();
    testing::internal::GetCapturedStdout();
    fm_init();
    // The log starts only after fm_init, so init's own writes to 01h and 08h never appear among
    // the first interrupt's writes.
    fm_chip_log_start();
    // cmf_start returns 0 when the song is accepted and 1 when it is refused, as the bad-signature
    // test shows.
    return cmf_start(song.data(), static_cast<uint32_t>(song.size()));
}

// Runs `count` timer interrupts; the register writes each one made.
std::vector<RegisterWrites> run_interrupts(int count) {
    std::vector<RegisterWrites> per_interrupt;
    for (int i = 0; i < count; ++i) {
        // Everything logged from here on, until the next interrupt has been delivered, belongs to
        // this interrupt; index 0 of the result is interrupt 1.
        size_t first = fm_chip_log().size();
        uint64_t target = interrupts_delivered() + 1;
        while (interrupts_delivered() < target) clock_wait_until(clock_next_event());
        per_interrupt.push_back(logged_writes(first));
    }
    return per_interrupt;
}

// The notes keyed on in each interrupt, as (voice, key register value).
std::vector<std::vector<std::pair<int, uint8_t>>> key_ons(const std::vector<RegisterWrites>& per_interrupt) {
    std::vector<std::vector<std::pair<int, uint8_t>>> result;
    for (const RegisterWrites& writes : per_interrupt) {
        result.emplace_back();
        for (auto [reg, value] : writes)
            if (reg >= 0xB0 && reg <= 0xB8 && (value & KEY_ON)) result.back().emplace_back(reg - 0xB0, value);
    }
    return result;
}

// The interrupts (1 = the first after the song started) that keyed notes on.
std::vector<int> interrupts_with_notes(const std::vector<RegisterWrites>& per_interrupt) {
    std::vector<int> found;
    auto notes = key_ons(per_interrupt);
    for (size_t i = 0; i < notes.size(); ++i)
        if (!notes[i].empty()) found.push_back(static_cast<int>(i) + 1);
    return found;
}

CmfEvent note_on(uint32_t delta, uint8_t channel, uint8_t note, uint8_t velocity = 100) {
    return {delta, {static_cast<uint8_t>(0x90 | channel), note, velocity}};
}

// The end of a song as stored: the restart, then bytes never read.
CmfEvent song_end(uint32_t delta = 3000) { return {delta, {0xFF, 0x2F, 0x00}}; }

// At 3 ticks per interrupt, the note at delta 0 plays on interrupt 1 and 12 ticks later it is
// interrupt 5. The 13-tick wait runs 5 interrupts (15 ticks) to interrupt 10, leaving 2 ticks
// over. Those shorten the next 12-tick wait to 4 interrupts, ending on 14; without the carry it
// would be 15.
TEST(CmfSequencer, EventsComeWhenTheirTicksHaveRunOutCarryingTheRemainder) {
    CmfSong song;  // 55 x 105: 3 ticks per interrupt
    song.events = {note_on(0, 0, 60), note_on(12, 1, 60), note_on(13, 2, 60), note_on(12, 3, 60), song_end()};
    ASSERT_EQ(start_show(cmf_build(song)), 0);
    EXPECT_EQ(cmf_ticks_per_interrupt, 3);
    EXPECT_EQ(interrupts_with_notes(run_interrupts(20)), (std::vector<int>{1, 5, 10, 14}));
}

TEST(CmfSequencer, TicksPerInterruptAreTheTempoProductCutTo16BitsOver1500) {
    struct Case {
        uint16_t ticks_per_quarter, basic_tempo, expected;
    };
    // Worked products: 55 x 105 = 5775 gives 3. 480 x 140 = 67200 cut to 16 bits is 1664, giving
    // 1. 30 x 49 = 1470 gives 0. 256 x 256 = 65536 cuts to 0.
    const Case cases[] = {{55, 105, 3},  {48, 120, 3}, {49, 118, 3}, {80, 72, 3},
                          {480, 140, 1}, {30, 49, 0},  {1, 1500, 1}, {256, 256, 0}};
    for (const Case& c : cases) {
        CmfSong song;
        song.ticks_per_quarter = c.ticks_per_quarter;
        song.basic_tempo = c.basic_tempo;
        song.events = {note_on(0, 0, 60), note_on(1, 0, 62), song_end()};
        start_show(cmf_build(song));
        EXPECT_EQ(cmf_ticks_per_interrupt, c.expected) << c.ticks_per_quarter << " x " << c.basic_tempo;
    }
}

// With 0 ticks per interrupt, a wait of even one tick never runs out, so only the two notes at
// delta 0 ever sound.
TEST(CmfSequencer, BelowOneTickPerInterruptOnlyTheEventsAtTimeZeroPlay) {
    CmfSong song;
    song.ticks_per_quarter = 30;
    song.basic_tempo = 49;  // 1470
    song.events = {note_on(0, 0, 60), note_on(0, 1, 64), note_on(1, 2, 67), song_end()};
    start_show(cmf_build(song));
    // Interrupt 1 keys both time-zero notes; the next 200 interrupts key none, because the delta-1
    // note never comes due.
    EXPECT_EQ(key_ons(run_interrupts(200)).front().size(), 2u);
    EXPECT_EQ(interrupts_with_notes(run_interrupts(200)), std::vector<int>{});
}

TEST(CmfSequencer, NotesKeyTheirVoiceOffFirstAndRunningStatusCarriesOn) {
    CmfSong song;
    // Channel 4 note 69 goes to voice 4. Running status carries 90h+4 through the bare (69, 0) and
    // (60, 1) pairs. The note on for channel 12 is kept as status 9Ch but finds no voice.
    song.events = {note_on(0, 4, 69), {3, {69, 0}}, {3, {60, 1}}, {3, {0x80, 60, 64}}, note_on(3, 12, 60), song_end()};
    start_show(cmf_build(song));
    auto writes = run_interrupts(6);
    // Note 69 is f-number 263h in block 4: A4h gets the low byte 63h. B4h gets 20h (key) | 4<<2 |
    // 2 (the f-number's high bits) = 32h.
    EXPECT_EQ(writes[0], (RegisterWrites{{0xA4, 0x00}, {0xB4, 0x00}, {0xA4, 0x63}, {0xB4, 0x32}}));
    EXPECT_EQ(writes[1], (RegisterWrites{{0xA4, 0x00}, {0xB4, 0x00}}));  // velocity 0: key-off only
    EXPECT_EQ(writes[2], (RegisterWrites{{0xA4, 0x00}, {0xB4, 0x00}, {0xA4, 0x6B}, {0xB4, 0x31}}));
    EXPECT_EQ(writes[3], (RegisterWrites{{0xA0, 0x00}, {0xB0, 0x00}}));  // note off, channel 0
    EXPECT_EQ(writes[4], (RegisterWrites{}));                            // channel 12 has no voice
    EXPECT_EQ(cmf_status, 0x9C);
}

TEST(CmfSequencer, NoteOffSilencesTheVoiceWhateverItsNote) {
    CmfSong song;
    // The note off names note 12, not the 69 that is sounding, yet voice 7 is still silenced.
    song.events = {note_on(0, 7, 69), {3, {0x87, 12, 0}}, song_end()};
    start_show(cmf_build(song));
    auto writes = run_interrupts(2);
    EXPECT_EQ(writes[1], (RegisterWrites{{0xA7, 0x00}, {0xB7, 0x00}}));
}

TEST(CmfSequencer, Controller67hSwitchesRhythmModeOnAnyChannelAndOthersChangeNothing) {
    CmfSong song;
    // Controller 67h on channels 5, 15 and 12 switches rhythm mode: value 0 writes BDh = 00h, and
    // any other value, 1 or 7Fh, writes BDh = 20h.
    song.events = {{0, {0xB5, 0x67, 1}}, {3, {0xBF, 0x67, 0}},    {3, {0xB0, 0x68, 1}},
                   {3, {0xB0, 0x69, 1}}, {3, {0xBC, 0x67, 0x7F}}, song_end()};
    start_show(cmf_build(song));
    auto writes = run_interrupts(5);
    EXPECT_EQ(writes[0], (RegisterWrites{{0xBD, 0x20}}));
    EXPECT_EQ(writes[1], (RegisterWrites{{0xBD, 0x00}}));
    EXPECT_EQ(writes[2], (RegisterWrites{}));
    EXPECT_EQ(writes[3], (RegisterWrites{}));
    EXPECT_EQ(writes[4], (RegisterWrites{{0xBD, 0x20}}));
}

TEST(CmfSequencer, ProgramChangesLoadTheSongsOwnInstrumentsIntoVoices0To8) {
    CmfSong song;
    CmfRecord first{}, second{};
    for (int i = 0; i < 16; ++i) {
        first[i] = static_cast<uint8_t>(0x40 + i);
        second[i] = static_cast<uint8_t>(0x80 + i);
    }
    song.instruments = {first, second};
    // Channels 2 and 8 take programs 1 and 0. Channels 9, 11 and 15 have no voice, and program 2
    // is beyond the song's two instruments, so those four change nothing.
    song.events = {{0, {0xC2, 1}}, {3, {0xC8, 0}}, {3, {0xC9, 0}},    {3, {0xCB, 1}},
                   {3, {0xC0, 2}}, {3, {0xCF, 0}}, note_on(3, 0, 60), song_end()};
    start_show(cmf_build(song));
    auto writes = run_interrupts(7);
    // The 11 writes are the 10 operator registers plus C0h + voice. Voice 2 got the second record,
    // whose byte 0 (80h) goes to 22h and byte 10 (8Ah) to C2h.
    ASSERT_EQ(writes[0].size(), 11u);
    EXPECT_EQ(writes[0].front(), std::make_pair(uint8_t(0x22), uint8_t(0x80)));
    EXPECT_EQ(writes[0].back(), std::make_pair(uint8_t(0xC2), uint8_t(0x8A)));
    ASSERT_EQ(writes[1].size(), 11u);
    EXPECT_EQ(writes[1].front(), std::make_pair(uint8_t(0x32), uint8_t(0x40)));
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(writes[i], RegisterWrites{}) << i;  // channel 9, 11, 15; program 2 of 2
    EXPECT_EQ(key_ons({writes[6]}).front().size(), 1u);                        // each consumed only its program byte
}

TEST(CmfSequencer, PressureAndPitchBendPassTheirDataAndChangeNothing) {
    CmfSong song;
    // A0h and E2h carry two data bytes and D1h carries one. If any were skipped wrongly, the note
    // on channel 1 would be read out of step and would not key on at interrupt 3.
    song.events = {note_on(0, 0, 60),  {3, {0xA0, 60, 10}}, {0, {0xD1, 20}},
                   {0, {0xE2, 0, 64}}, note_on(3, 1, 60),   song_end()};
    start_show(cmf_build(song));
    auto writes = run_interrupts(4);
    EXPECT_EQ(writes[1], RegisterWrites{});
    // Interrupt 2 carries the three events at delta 3 and writes nothing; the channel-1 note comes
    // 3 ticks later, on interrupt 3.
    EXPECT_EQ(interrupts_with_notes(writes), (std::vector<int>{1, 3}));
}

TEST(CmfSequencer, RestartReturnsToTheMusicBlockWithoutReadingTheEndOfTrackOrAGap) {
    CmfSong song;
    // Note 60 at delta 0, note 66 three ticks later, then the restart after three more. The
    // restart's wait runs out on the same interrupt that replays note 60 from the music block's
    // start.
    song.events = {note_on(0, 0, 60), note_on(3, 0, 66), {3, {0xFF, 0x2F, 0x00}}};
    start_show(cmf_build(song));
    auto notes = key_ons(run_interrupts(8));
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(notes[i].size(), 1u) << i;
        // Key values 31h (note 60) and 32h (note 66) alternate on every interrupt. Treating the
        // 2Fh 00h after the restart as events or as a delta would break the alternation.
        EXPECT_EQ(notes[i][0].second, i % 2 == 0 ? 0x31 : 0x32) << i;
    }
}

TEST(CmfSequencer, ABadSignatureIsRefusedAndTheShowRunsSilent) {
    CmfSong song;
    song.events = {note_on(0, 0, 60), song_end()};
    std::vector<uint8_t> bytes = cmf_build(song);
    // Spoils the last signature byte; the rest of the song is valid, so only the signature check
    // can refuse it.
    bytes[3] = 'X';
    music_boot();
    cmf_timer_install();
    fm_chip_log_start();
    testing::internal::CaptureStdout();
    EXPECT_EQ(cmf_start(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not a CMF File.\n\n");
    EXPECT_EQ(cmf_playing, 0);
    run_interrupts(40);
    // The log has run since before the refused start, so an empty log means that no interrupt
    // wrote to the chip.
    EXPECT_TRUE(fm_chip_log().empty());
    testing::internal::CaptureStdout();
    EXPECT_EQ(cmf_start(bytes.data(), 3), 1);  // too short to hold a signature
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not a CMF File.\n\n");
}

int old_timer_calls = 0;
std::vector<uint64_t> old_timer_at;
void old_timer_without_eoi() {
    ++old_timer_calls;
    old_timer_at.push_back(interrupts_delivered());
}

TEST(CmfSequencer, OldHandlerRunsOnEverySecondInterruptAndEveryInterruptIsAcknowledged) {
    music_boot();
    int_set_vector(8, old_timer_without_eoi);
    old_timer_calls = 0;
    old_timer_at.clear();
    uint64_t before = interrupts_delivered();
    cmf_timer_install();
    EXPECT_EQ(cmf_old_timer, old_timer_without_eoi);
    // Divisor 8000h is half of the FFFFh put back at shutdown, so interrupts come about twice as
    // often.
    EXPECT_EQ(pit_divisor(), 0x8000u);
    dos_pause_ms(10000);
    // 10 s at 1193182 / 32768 per second: 364 interrupts, all delivered,
    // which needs an end-of-interrupt after each.
    EXPECT_EQ(interrupts_delivered() - before, 364u);
    EXPECT_EQ(old_timer_calls, 182);
    ASSERT_FALSE(old_timer_at.empty());
    // The old handler is called on interrupts 2, 4 and so on, counted from the install, never on
    // odd ones.
    EXPECT_EQ(old_timer_at[0] - before, 2u);
    EXPECT_EQ(old_timer_at[1] - before, 4u);
}

TEST(CmfSequencer, BiosTimeKeepsItsUsualRateWhileTheSongPlays) {
    CmfSong song;
    song.events = {note_on(0, 0, 60), note_on(3, 0, 62), {3, {0xFF, 0x2F, 0x00}}};
    start_show(cmf_build(song));
    uint16_t ticks_before = bda_read16(BDA_TICKS);
    dos_pause_ms(10000);
    // 182 ticks in 10 s is 18.2 per second; the tolerance of 1 allows for where the pause starts
    // and ends within an interrupt period.
    EXPECT_NEAR(bda_read16(BDA_TICKS) - ticks_before, 182, 1);
}

TEST(CmfSequencer, ShutdownPutsTheTimerBackThenKeysEveryVoiceOff) {
    CmfSong song;
    for (uint8_t channel = 0; channel < 9; ++channel) song.events.push_back(note_on(0, channel, 60));
    // A lone FFh restart: the nine notes at delta 0 are replayed every 3 ticks, so voices are
    // sounding when shutdown comes.
    song.events.push_back({3, {0xFF}});
    start_show(cmf_build(song));
    dos_pause_ms(1000);
    size_t first = fm_chip_log().size();
    cmf_shutdown();
    // The timer's divisor and vector are restored before the key-offs are checked, and the second
    // pause then proves that the handler no longer writes.
    EXPECT_EQ(pit_divisor(), 0xFFFFu);
    EXPECT_EQ(int_get_vector(8), cmf_old_timer);
    EXPECT_NE(int_get_vector(8), cmf_timer_handler);
    RegisterWrites expected;
    // Key-offs go in voice order, with A0h+v then B0h+v set to 0 for each voice, 18 writes in all.
    for (uint8_t voice = 0; voice < 9; ++voice) {
        expected.emplace_back(0xA0 + voice, 0);
        expected.emplace_back(0xB0 + voice, 0);
    }
    EXPECT_EQ(logged_writes(first), expected);
    size_t after = fm_chip_log().size();
    dos_pause_ms(1000);
    EXPECT_EQ(fm_chip_log().size(), after);
}

TEST(CmfSequencer, ASongWithNoTimeInItIsStoppedSilent) {
    CmfSong restarts_only;
    // Each song either never lets time pass or never stops: restarts at delta 0, a first event
    // with no status, notes running off into the zeros after the song, and 60 program changes of
    // 11 writes each at one instant.
    restarts_only.events = {note_on(0, 0, 60), {0, {0xFF}}};
    CmfSong first_event_without_status;  // runs on the restart's status once it has come
    first_event_without_status.events = {{0, {60, 100}}, {0, {0xFF}}};
    CmfSong runs_off_the_end;  // notes on running status over the zeros after the song
    runs_off_the_end.events = {note_on(0, 0, 60)};
    CmfSong floods_the_chip;  // more program changes at one instant than a timer period holds
    floods_the_chip.instruments = {cmf_sine_instrument()};
    for (int i = 0; i < 60; ++i) floods_the_chip.events.push_back({0, {0xC0, 0}});
    floods_the_chip.events.push_back(song_end());
    for (const CmfSong* song : {&restarts_only, &first_event_without_status, &runs_off_the_end, &floods_the_chip}) {
        start_show(cmf_build(*song));
        auto writes = run_interrupts(100);
        EXPECT_EQ(cmf_playing, 0);
        size_t last = 0;
        for (size_t i = 0; i < writes.size(); ++i)
            if (!writes[i].empty()) last = i;
        // Stopping ends with the same 18 key-off writes as shutdown, so they are the last 18 of
        // the last interrupt that wrote anything.
        ASSERT_GE(writes[last].size(), 18u);
        RegisterWrites silencing(writes[last].end() - 18, writes[last].end());
        for (uint8_t voice = 0; voice < 9; ++voice) {
            EXPECT_EQ(silencing[2 * voice], std::make_pair(uint8_t(0xA0 + voice), uint8_t(0)));
            EXPECT_EQ(silencing[2 * voice + 1], std::make_pair(uint8_t(0xB0 + voice), uint8_t(0)));
        }
        // The stop came before the 100th interrupt, so the sequencer stopped by itself and was not
        // merely cut off at the end of the run.
        EXPECT_LT(last, 99u);
    }
}

TEST(CmfSequencer, DeltaTimesAreVariableLengthNumbers) {
    const struct {
        std::vector<uint8_t> bytes;
        uint32_t value;
        uint16_t length;
    } cases[] = {
        {{0x00}, 0, 1},
        {{0x7F}, 127, 1},
        {{0x81, 0x00}, 128, 2},
        {{0xFF, 0x7F}, 16383, 2},
        {{0x81, 0x80, 0x80, 0x00}, 0x200000, 4},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 0xFFFFFFFF, 5},
    };
    // Each byte carries 7 bits, most significant group first, and a set high bit means more
    // follow. For example, 81h 00h gives 1 << 7 = 128. Five bytes of all ones give 2^35 - 1, which
    // in 32 bits is FFFFFFFFh.
    for (const auto& c : cases) {
        CmfSong song;
        song.events = {note_on(0, 0, 60), song_end()};
        std::vector<uint8_t> bytes = cmf_build(song);
        // The test bytes go after a complete song, and cmf_position is pointed at them directly.
        // This relies on the song's offsets fitting in 16 bits.
        uint16_t at = static_cast<uint16_t>(bytes.size());
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        start_show(bytes);
        cmf_position = at;
        EXPECT_EQ(cmf_read_delta(), c.value);
        // cmf_read_delta leaves cmf_position just past the last byte it used, one to five bytes
        // on.
        EXPECT_EQ(cmf_position, at + c.length);
    }
}

}  // namespace
