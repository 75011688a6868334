// Channel 0 of the programmable interval timer and the BIOS's INT 8 handler.
//
// The timer's 1.193182 MHz input divided by the channel's divisor gives the
// rate of IRQ0.  A control word on port 0x43 selects the access mode; the
// divisor then arrives on port 0x40, low byte first for access mode 3.  A
// divisor of 0 means 65536.  Interrupt k after programming falls at exactly
// k * divisor / 1193182 seconds, so no rounding error builds up.
#include <cstdint>

#include "clock.h"
#include "machine.h"
#include "machine_state.h"
#include "memory.h"
#include "pc.h"
#include "ports.h"

namespace {

constexpr uint64_t PIT_INPUT_HZ = 1193182;
constexpr uint32_t BIOS_TICKS_PER_DAY = 0x1800B0;

// The timer's state lives in the machine record.
constexpr TimerState& pit = the_machine.pit;

uint64_t pit_tick_time(uint64_t k) {
    // k * count * 1e9 / input without overflow for any realistic run.
    unsigned __int128 t = static_cast<unsigned __int128>(k) * pit.count * 1'000'000'000u;
    return pit.start_ns + static_cast<uint64_t>(t / PIT_INPUT_HZ);
}

uint64_t pit_next() { return pit.due_ns; }

void pit_fire() {
    ++pit.ticks;
    pit.due_ns = pit_tick_time(pit.ticks + 1);
    interrupts_raise_irq0();
}

void pit_load(uint32_t count) {
    pit.count = count == 0 ? 65536 : count;
    pit.start_ns = clock_now();
    pit.ticks = 0;
    pit.due_ns = pit_tick_time(1);
}

uint16_t pit_current_count() {
    uint64_t elapsed = clock_now() - pit.start_ns;
    uint64_t input_ticks =
        static_cast<uint64_t>(static_cast<unsigned __int128>(elapsed) * PIT_INPUT_HZ / 1'000'000'000u);
    return static_cast<uint16_t>(pit.count - (input_ticks % pit.count));
}

void pit_write(uint16_t port, uint8_t value) {
    if (port == PORT_PIT_CONTROL) {
        if ((value >> 6) != 0) return;  // only channel 0 drives anything here
        uint8_t access = (value >> 4) & 3;
        if (access == 0) {
            pit.latched = pit_current_count();
            pit.latch_valid = true;
            pit.read_high = false;
            return;
        }
        pit.access = access;
        pit.expect_high = false;
        return;
    }
    if (port != PORT_PIT_CHANNEL0) return;
    if (pit.access == 1) {
        pit_load(value);
    } else if (pit.access == 2) {
        pit_load(static_cast<uint32_t>(value) << 8);
    } else if (!pit.expect_high) {
        pit.low = value;
        pit.expect_high = true;
    } else {
        pit.expect_high = false;
        pit_load(pit.low | (static_cast<uint32_t>(value) << 8));
    }
}

uint8_t pit_read(uint16_t port) {
    if (port != PORT_PIT_CHANNEL0) return 0xFF;
    uint16_t count = pit.latch_valid ? pit.latched : pit_current_count();
    uint8_t value = pit.read_high ? static_cast<uint8_t>(count >> 8) : static_cast<uint8_t>(count);
    if (pit.read_high) pit.latch_valid = false;
    pit.read_high = !pit.read_high;
    return value;
}

// The BIOS timer handler: counts ticks since midnight and acknowledges.
void bios_int8() {
    uint32_t ticks =
        static_cast<uint32_t>(bda_read16(BDA_TICKS)) | (static_cast<uint32_t>(bda_read16(BDA_TICKS + 2)) << 16);
    if (++ticks >= BIOS_TICKS_PER_DAY) {
        ticks = 0;
        bda_write8(BDA_MIDNIGHT, 1);
    }
    bda_write16(BDA_TICKS, static_cast<uint16_t>(ticks));
    bda_write16(BDA_TICKS + 2, static_cast<uint16_t>(ticks >> 16));
    port_out(0x20, 0x20);
}

}  // namespace

void pit_init() {
    pit = TimerState{};
    pit_load(0);
    ports_map(PORT_PIT_CHANNEL0, PORT_PIT_CONTROL, pit_read, pit_write);
    clock_add_source(pit_next, pit_fire);
    int_set_vector(0x08, bios_int8);
}

uint32_t pit_divisor() { return pit.count; }
