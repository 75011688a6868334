/*
 * Tests the FM driver's register-level output on a booted machine: note on and note off,
 * instrument loading, init and rhythm mode, chip detection at a port, and the probe that sets
 * fm_port. Each test calls fm_chip_log_start after any setup it does not want to see. It then
 * compares the logged (register, value) pairs with the exact sequence expected.
 */
#include <gtest/gtest.h>

#include <string>

#include "music/fm.h"
#include "music_test.h"
#include "pc/pc.h"

namespace {

TEST(FmDriver, NoteOnFormsTheFrequencyAndKeyRegistersIn8Bits) {
    struct Case {
        const char* what;
        uint8_t voice, block, index;
        RegisterWrites expected;
    };
    // Index 1 gives f-number 16Bh, index 10 gives 263h and index 12 gives 2AEh. The key byte is
    // computed in 8 bits. Block 8 shifted left by 2 is 20h, which merges with the key bit and
    // leaves 21h. Block FFh shifted is FCh, which with 2 gives FEh.
    const Case cases[] = {
        {"MIDI note 60", 0, 4, 1, {{0xA0, 0x6B}, {0xB0, 0x31}}},
        {"MIDI note 69", 0, 4, 10, {{0xA0, 0x63}, {0xB0, 0x32}}},
        {"block 8 wraps to block 0", 0, 8, 1, {{0xA0, 0x6B}, {0xB0, 0x21}}},
        {"block 0xFF", 3, 0xFF, 12, {{0xA3, 0xAE}, {0xB3, 0xFE}}},
        {"voice 8", 8, 2, 7, {{0xA8, 0x02}, {0xB8, 0x2A}}},
    };
    for (const Case& c : cases) {
        music_boot();
        fm_chip_log_start();
        fm_note_on(c.voice, c.block, c.index);
        EXPECT_EQ(logged_writes(), c.expected) << c.what;
    }
}

TEST(FmDriver, NoteOffClearsFrequencyBlockAndKey) {
    music_boot();
    fm_note_on(5, 4, 10);
    fm_chip_log_start();
    // Writing 0 to both A5h and B5h drops the key bit and also clears the f-number and block.
    fm_note_off(5);
    EXPECT_EQ(logged_writes(), (RegisterWrites{{0xA5, 0x00}, {0xB5, 0x00}}));
}

TEST(FmDriver, InstrumentGoesToTheVoicesOperatorsModulatorFirst) {
    music_boot();
    CmfInstrument instrument;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&instrument);
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(0x10 + i);
    fm_chip_log_start();
    fm_load_instrument(8, &instrument);
    // Bytes 0–9 go in pairs to the 20h, 40h, 60h, 80h and E0h rows, modulator first. For voice 8
    // these sit at offsets 12h and 15h. Byte 10 goes to C0h + voice, and bytes 11–15 are not
    // written.
    EXPECT_EQ(logged_writes(), (RegisterWrites{{0x32, 0x10},
                                               {0x35, 0x11},
                                               {0x52, 0x12},
                                               {0x55, 0x13},
                                               {0x72, 0x14},
                                               {0x75, 0x15},
                                               {0x92, 0x16},
                                               {0x95, 0x17},
                                               {0xF2, 0x18},
                                               {0xF5, 0x19},
                                               {0xC8, 0x1A}}));
    fm_chip_log_start();
    fm_load_instrument(0, &instrument);
    // For voice 0 the modulator and carrier offsets are 0 and 3.
    EXPECT_EQ(logged_writes().front(), std::make_pair(uint8_t(0x20), uint8_t(0x10)));
    EXPECT_EQ(logged_writes()[1], std::make_pair(uint8_t(0x23), uint8_t(0x11)));
}

TEST(FmDriver, InitRhythmAndEveryWriteWithItsStatusReads) {
    music_boot();
    fm_chip_log_start();
    fm_init();
    fm_rhythm_on();
    fm_rhythm_off();
    EXPECT_EQ(logged_writes(), (RegisterWrites{{0x01, 0x20}, {0x08, 0x00}, {0xBD, 0x20}, {0xBD, 0x00}}));
    for (const FmRegisterWrite& w : fm_chip_log()) {
        // The log records how many status-port reads surround each write, and every write here has
        // 6 before it and 35 after.
        EXPECT_EQ(w.status_reads_before, 6);
        EXPECT_EQ(w.status_reads_after, 35);
    }
}

TEST(FmDriver, DetectionFindsTheChipByItsTimer) {
    music_boot();
    fm_chip_log_start();
    EXPECT_EQ(fm_detect(0x388), 1);
    // Timers are reset, timer 1 is loaded with FFh and started, then stopped and reset again. The
    // chip is judged present by what the status port shows in between.
    EXPECT_EQ(logged_writes(),
              (RegisterWrites{{0x04, 0x60}, {0x04, 0x80}, {0x02, 0xFF}, {0x04, 0x21}, {0x04, 0x60}, {0x04, 0x80}}));
    EXPECT_EQ(port_in(0x388), 0x06);  // timers stopped, flags cleared
    EXPECT_EQ(fm_detect(0x288), 0);   // nothing at that port
}

TEST(FmDriver, ProbeAnnouncesTheChipOnlyWhenItAnswers) {
    for (bool present : {true, false}) {
        MachineConfig config = test_config();
        config.fm = present;
        music_boot(config);
        // 1234h is a marker: fm_probe replaces it with 388h only when the chip answers, and
        // otherwise leaves it as it was.
        fm_port = 0x1234;
        testing::internal::CaptureStdout();
        fm_probe();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, present ? "\nAdlib Compatible.\n\n" : "") << present;
        EXPECT_EQ(fm_port, present ? 0x388 : 0x1234) << present;
        EXPECT_EQ(fm_detect(0x388), present ? 1 : 0);
    }
}

}  // namespace
