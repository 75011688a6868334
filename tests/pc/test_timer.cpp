#include <gtest/gtest.h>

#include "pc/clock.h"
#include "pc/memory.h"
#include "pc/pc.h"
#include "test_machine.h"

namespace {

int handler_calls = 0;
void counting_handler_with_eoi() {
    ++handler_calls;
    port_out(0x20, 0x20);
}
void counting_handler_without_eoi() { ++handler_calls; }

uint32_t bios_ticks() { return bda_read16(BDA_TICKS) | (uint32_t(bda_read16(BDA_TICKS + 2)) << 16); }

void program_divisor(uint16_t divisor) {
    port_out(0x43, 0x34);
    port_out(0x40, divisor & 0xFF);
    port_out(0x40, divisor >> 8);
}

TEST(Timer, BiosRateCountsTicksAt18Point2PerSecond) {
    test_boot();
    dos_pause_ms(10000);
    EXPECT_EQ(bios_ticks(), 182u);  // 10 s * 1193182 / 65536 = 182.07
}

TEST(Timer, Divisor8000hDelivers36Point4PerSecond) {
    test_boot();
    handler_calls = 0;
    int_set_vector(8, counting_handler_with_eoi);
    program_divisor(0x8000);
    dos_pause_ms(60000);
    EXPECT_EQ(handler_calls, 2184);  // 60 s * 1193182 / 32768 = 2184.7
}

// The controller holds one request per line: ticks that fall while the
// flag is clear or the line masked leave a single interrupt waiting.
TEST(Timer, TicksHeldBackLatchOneRequest) {
    struct {
        const char* name;
        void (*hold)();
        void (*release)();
    } cases[] = {
        {"interrupt flag clear", int_disable, int_enable},
        {"IRQ0 masked", [] { port_out(0x21, 0x01); }, [] { port_out(0x21, 0x00); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_boot();
        handler_calls = 0;
        int_set_vector(8, counting_handler_with_eoi);
        program_divisor(0x8000);
        c.hold();
        dos_pause_ms(100);  // three periods of 27.5 ms pass held back
        EXPECT_EQ(handler_calls, 0);
        c.release();
        EXPECT_EQ(handler_calls, 1);
        dos_pause_ms(20);  // the next tick falls at 110 ms
        EXPECT_EQ(handler_calls, 2);
    }
}

TEST(Timer, NoSecondIrq0WithoutEndOfInterrupt) {
    test_boot();
    handler_calls = 0;
    int_set_vector(8, counting_handler_without_eoi);
    program_divisor(0x8000);
    dos_pause_ms(1000);
    EXPECT_EQ(handler_calls, 1);
    port_out(0x20, 0x20);
    EXPECT_EQ(handler_calls, 2);
}

TEST(Timer, DivisorZeroMeans65536) {
    test_boot();
    program_divisor(0);
    dos_pause_ms(10000);
    EXPECT_EQ(bios_ticks(), 182u);
}

// How little wall time the pause takes headless is measured in
// bench/bench_timer.cpp.
TEST(Clock, PauseAdvancesVirtualTimeExactly) {
    test_boot();
    uint64_t before = clock_now();
    dos_pause_ms(3000);
    EXPECT_EQ(clock_now() - before, 3'000'000'000u);
}

TEST(Clock, PortAccessCostsABusCycle) {
    test_boot();
    uint64_t before = clock_now();
    port_in(0x3DA);
    port_out(0x80, 0);
    EXPECT_EQ(clock_now() - before, 2 * CLOCK_BUS_CYCLE_NS);
}

}  // namespace
