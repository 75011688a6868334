// The YM3812 FM chip of an AdLib card: address port 0x388 (register number
// out, status byte in) and data port 0x389.
//
// The register file and the two timers live here; sound is the
// synthesiser's (synth.cpp).  Timer 1 counts up from register 2 in steps of
// 80 us, timer 2 from register 3 in steps of 320 us; each overflow reloads
// the count and, unless its mask bit in register 4 is set, raises the
// timer's flag in the status byte.  Register 4 with bit 7 set clears the
// flags and changes nothing else; otherwise bits 6 and 5 mask timers 1 and 2
// (a masked timer's flag is cleared too) and bits 0 and 1 start or stop them.
// The status byte: bit 7 when any flag is up, bit 6 timer 1, bit 5 timer 2,
// and in the low bits the 0x06 that a YM3812 always shows.
#include <string>

#include "../clock.h"
#include "../machine.h"
#include "../machine_state.h"
#include "../pc.h"
#include "../ports.h"
#include "fm.h"
#include "sound.h"

namespace {

constexpr uint8_t FM_STATUS_ANY_FLAG = 0x80;
constexpr uint8_t FM_STATUS_LOW_BITS = 0x06;
constexpr uint8_t FM_TIMER_CONTROL = 0x04;
constexpr uint8_t FM_TIMER_FLAG_RESET = 0x80;

// The chip's state lives in the machine record.
constexpr FmChipState& chip = the_machine.fm.chip;

uint64_t fm_timer_period(const FmTimer& timer) { return (256u - chip.registers[timer.count_register]) * timer.step_ns; }

bool fm_timer_masked(const FmTimer& timer) { return (chip.timer_control & timer.flag) != 0; }

// Carries the timers' overflows up to now into the flags.
void fm_timers_settle() {
    uint64_t now = clock_now();
    for (FmTimer& timer : chip.timers) {
        if (!timer.running || timer.next_overflow > now) continue;
        if (!fm_timer_masked(timer)) chip.flags |= timer.flag;
        uint64_t period = fm_timer_period(timer);
        timer.next_overflow += ((now - timer.next_overflow) / period + 1) * period;
    }
}

void fm_write_timer_control(uint8_t value) {
    fm_timers_settle();
    if (value & FM_TIMER_FLAG_RESET) {
        chip.flags = 0;
        return;
    }
    chip.timer_control = value;
    for (FmTimer& timer : chip.timers) {
        bool start = (value & timer.start_bit) != 0;
        if (start && !timer.running) timer.next_overflow = clock_now() + fm_timer_period(timer);
        timer.running = start;
        if (fm_timer_masked(timer)) chip.flags &= static_cast<uint8_t>(~timer.flag);
    }
}

uint8_t fm_status() {
    fm_timers_settle();
    return static_cast<uint8_t>((chip.flags ? FM_STATUS_ANY_FLAG : 0) | chip.flags | FM_STATUS_LOW_BITS);
}

void fm_note_status_read() {
    if (!chip.logging) return;
    if (chip.value_since_address && !chip.log.empty()) ++chip.log.back().status_reads_after;
    else ++chip.reads_since_address;
}

void fm_note_register_write(uint8_t reg, uint8_t value) {
    if (!chip.logging) return;
    chip.log.push_back({clock_now(), reg, value, chip.reads_since_address, 0});
    chip.value_since_address = true;
}

void fm_write_register(uint8_t reg, uint8_t value) {
    fm_note_register_write(reg, value);
    // A new count takes effect at the next overflow: settle the old one first.
    if (reg == chip.timers[0].count_register || reg == chip.timers[1].count_register) fm_timers_settle();
    chip.registers[reg] = value;
    if (reg == FM_TIMER_CONTROL) fm_write_timer_control(value);
    if (fm_synth_active()) fm_synth_write(clock_now(), reg, value);
}

uint8_t fm_port_read(uint16_t port) {
    if (port != PORT_FM_ADDRESS) return 0xFF;
    fm_note_status_read();
    return fm_status();
}

void fm_port_write(uint16_t port, uint8_t value) {
    if (port == PORT_FM_DATA) {
        fm_write_register(chip.address, value);
        return;
    }
    chip.address = value;
    chip.reads_since_address = 0;
    chip.value_since_address = false;
}

// The status byte next changes when a running, unmasked timer whose flag
// is still down overflows.
uint64_t fm_port_next_change(uint16_t port) {
    if (port != PORT_FM_ADDRESS) return CLOCK_NEVER;
    fm_timers_settle();
    uint64_t next = CLOCK_NEVER;
    for (const FmTimer& timer : chip.timers)
        if (timer.running && !fm_timer_masked(timer) && !(chip.flags & timer.flag) && timer.next_overflow < next)
            next = timer.next_overflow;
    return next;
}

// Speakers only where someone listens: a frontend with the clock paced to
// wall time.  A setting other than on and off names a WAV file.
void fm_start_sound(const MachineConfig& config) {
    bool speakers = config.sound == "on" && config.display != Display::headless && chip.present;
    std::string wav_path = config.sound == "on" || config.sound == "off" ? std::string() : config.sound;
    fm_synth_open(wav_path, speakers);
}

}  // namespace

void fm_attach(const MachineConfig& config) {
    fm_detach();
    chip = FmChipState{};
    chip.present = config.fm;
    if (chip.present) ports_map(PORT_FM_ADDRESS, PORT_FM_DATA, fm_port_read, fm_port_write, fm_port_next_change);
    fm_start_sound(config);
}

void fm_detach() {
    if (fm_synth_active()) fm_synth_close(clock_now());
}

void fm_chip_log_start() {
    chip.log.clear();
    chip.logging = true;
    chip.reads_since_address = 0;
    chip.value_since_address = false;
}

const std::vector<FmRegisterWrite>& fm_chip_log() { return chip.log; }

uint8_t fm_chip_register(uint8_t reg) { return chip.registers[reg]; }

uint64_t fm_chip_samples() { return fm_synth_samples(); }
