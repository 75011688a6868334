/*
 * Drives the keyboard calls on a booted test machine, using scripted keys and direct pushes. The
 * tests check key values, the buffer size and script timing on the virtual clock. They also check
 * the exit statuses when the script runs out or break is pressed.
 */
#include <gtest/gtest.h>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "test_machine.h"

namespace {

// Key polls and reads cost a bus cycle or two of their own.
constexpr uint64_t CALL_SLACK_NS = 10 * CLOCK_BUS_CYCLE_NS;

// Copies the test defaults and swaps in the key script parsed from the given text.
MachineConfig config_with_keys(const char* script) {
    MachineConfig config = test_config();
    config.keys = test_keys(script);
    return config;
}

TEST(Keyboard, ExtendedKeyReadsAsZeroThenScanCode) {
    test_boot(config_with_keys("f1,a,up"));
    // An extended key comes out as two reads: zero first, then its scan code.
    EXPECT_EQ(dos_key_read(), 0);
    EXPECT_EQ(dos_key_read(), 0x3B);
    EXPECT_EQ(dos_key_read(), 'a');
    EXPECT_EQ(dos_key_read(), 0);
    EXPECT_EQ(dos_key_read(), 0x48);
}

TEST(Keyboard, BufferHoldsFifteenKeys) {
    test_boot();
    int accepted = 0;
    // Of 20 pushes only 15 fit. Reading one key frees a slot for the next push.
    for (int i = 0; i < 20; ++i) accepted += keyboard_push('a' + i, 0x1E) ? 1 : 0;
    EXPECT_EQ(accepted, 15);
    EXPECT_EQ(dos_key_read(), 'a');
    EXPECT_TRUE(keyboard_push('z', 0x2C));
}

TEST(Keyboard, ScriptKeyComesWhenItsTimeHasComeAndProgramWaits) {
    test_boot(config_with_keys("2s:x,500ms:y"));
    // No key is ready before the first delay ends. The read then waits, advancing the clock to the
    // 2 s mark.
    EXPECT_FALSE(dos_key_ready());
    EXPECT_EQ(dos_key_read(), 'x');
    EXPECT_NEAR(clock_now(), 2'000'000'000u, CALL_SLACK_NS);
    dos_pause_ms(1000);  // the next delay counts from when x was carried out
    EXPECT_TRUE(dos_key_ready());
    EXPECT_EQ(dos_key_read(), 'y');
    EXPECT_NEAR(clock_now(), 3'000'000'000u, CALL_SLACK_NS);
}

TEST(Keyboard, TightPollingJumpsToTheScriptKey) {
    test_boot(config_with_keys("5s:esc"));
    // Each poll costs a bus cycle, but the clock jumps straight to the key's time rather than
    // creeping there poll by poll.
    while (!dos_key_ready()) {
    }
    EXPECT_NEAR(clock_now(), 5'000'000'000u, CALL_SLACK_NS);
    EXPECT_EQ(dos_key_read(), 27);
}

TEST(Keyboard, WaitAfterTheScriptHasRunOutEndsWithStatus3) {
    test_boot(config_with_keys("a"));
    // The second read waits on a script that has finished and is empty, which ends the call with
    // status 3.
    int status = machine_call([] {
        dos_key_read();
        dos_key_read();
        return 0;
    });
    EXPECT_EQ(status, 3);
}

TEST(Keyboard, PollingLongAfterTheScriptHasRunOutEndsWithStatus3) {
    test_boot(config_with_keys(""));
    int status = machine_call([] {
        for (;;) {
            dos_pause_ms(20);
            dos_key_ready();
        }
        return 0;
    });
    EXPECT_EQ(status, 3);
    // Polling after the script has ended is given up well before 2 s of virtual time.
    EXPECT_LT(clock_now(), 2'000'000'000u);
}

TEST(Keyboard, BreakWithoutHandlerEnds130AndCallsTheProgramsHandler) {
    test_boot();
    // A break with no handler on vector 0x23 ends the next key call with status 130.
    keyboard_break();
    EXPECT_EQ(machine_call([] {
                  dos_key_ready();
                  return 0;
              }),
              130);

    test_boot();
    static bool called;
    called = false;
    // Once a handler is installed, break calls it and the program carries on to read the pushed
    // key.
    int_set_vector(0x23, [] { called = true; });
    keyboard_break();
    keyboard_push('q', 0x10);
    EXPECT_EQ(machine_call([] { return int(dos_key_read()); }), 'q');
    EXPECT_TRUE(called);
}

}  // namespace
