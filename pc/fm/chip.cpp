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
#include "../pc.h"
#include "../ports.h"
#include "fm.h"
#include "sound.h"

namespace {

constexpr uint8_t FM_STATUS_ANY_FLAG = 0x80;
constexpr uint8_t FM_STATUS_LOW_BITS = 0x06;
constexpr uint8_t FM_TIMER_CONTROL = 0x04;
constexpr uint8_t FM_TIMER_FLAG_RESET = 0x80;

struct FmTimer {
    uint8_t count_register;
    uint64_t step_ns;
    uint8_t flag;        // its bit in the status byte and its mask bit in register 4
    uint8_t start_bit;   // its start bit in register 4
    bool running;
    uint64_t next_overflow;
};

FmTimer fm_timers[2] = {
    {0x02, 80'000, 0x40, 0x01, false, 0},
    {0x03, 320'000, 0x20, 0x02, false, 0},
};

bool fm_present = false;
uint8_t fm_registers[256];
uint8_t fm_address = 0;
uint8_t fm_timer_control = 0;  // register 4 as last written without bit 7
uint8_t fm_flags = 0;

bool fm_logging = false;
std::vector<FmRegisterWrite> fm_log;
uint16_t fm_reads_since_address = 0;
bool fm_value_since_address = false;

uint64_t fm_timer_period(const FmTimer& timer) {
    return (256u - fm_registers[timer.count_register]) * timer.step_ns;
}

bool fm_timer_masked(const FmTimer& timer) { return (fm_timer_control & timer.flag) != 0; }

// Carries the timers' overflows up to now into the flags.
void fm_timers_settle() {
    uint64_t now = clock_now();
    for (FmTimer& timer : fm_timers) {
        if (!timer.running || timer.next_overflow > now) continue;
        if (!fm_timer_masked(timer)) fm_flags |= timer.flag;
        uint64_t period = fm_timer_period(timer);
        timer.next_overflow += ((now - timer.next_overflow) / period + 1) * period;
    }
}

void fm_write_timer_control(uint8_t value) {
    fm_timers_settle();
    if (value & FM_TIMER_FLAG_RESET) {
        fm_flags = 0;
        return;
    }
    fm_timer_control = value;
    for (FmTimer& timer : fm_timers) {
        bool start = (value & timer.start_bit) != 0;
        if (start && !timer.running) timer.next_overflow = clock_now() + fm_timer_period(timer);
        timer.running = start;
        if (fm_timer_masked(timer)) fm_flags &= static_cast<uint8_t>(~timer.flag);
    }
}

uint8_t fm_status() {
    fm_timers_settle();
    return static_cast<uint8_t>((fm_flags ? FM_STATUS_ANY_FLAG : 0) | fm_flags | FM_STATUS_LOW_BITS);
}

void fm_note_status_read() {
    if (!fm_logging) return;
    if (fm_value_since_address && !fm_log.empty()) ++fm_log.back().status_reads_after;
    else ++fm_reads_since_address;
}

void fm_note_register_write(uint8_t reg, uint8_t value) {
    if (!fm_logging) return;
    fm_log.push_back({clock_now(), reg, value, fm_reads_since_address, 0});
    fm_value_since_address = true;
}

void fm_write_register(uint8_t reg, uint8_t value) {
    fm_note_register_write(reg, value);
    // A new count takes effect at the next overflow: settle the old one first.
    if (reg == fm_timers[0].count_register || reg == fm_timers[1].count_register) fm_timers_settle();
    fm_registers[reg] = value;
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
        fm_write_register(fm_address, value);
        return;
    }
    fm_address = value;
    fm_reads_since_address = 0;
    fm_value_since_address = false;
}

// The status byte next changes when a running, unmasked timer whose flag
// is still down overflows.
uint64_t fm_port_next_change(uint16_t port) {
    if (port != PORT_FM_ADDRESS) return CLOCK_NEVER;
    fm_timers_settle();
    uint64_t next = CLOCK_NEVER;
    for (const FmTimer& timer : fm_timers)
        if (timer.running && !fm_timer_masked(timer) && !(fm_flags & timer.flag) && timer.next_overflow < next)
            next = timer.next_overflow;
    return next;
}

// Speakers only where someone listens: a frontend with the clock paced to
// wall time.  A setting other than on and off names a WAV file.
void fm_start_sound(const MachineConfig& config) {
    bool speakers = config.sound == "on" && config.display != Display::headless && fm_present;
    std::string wav_path = config.sound == "on" || config.sound == "off" ? std::string() : config.sound;
    fm_synth_open(wav_path, speakers);
}

}  // namespace

void fm_attach(const MachineConfig& config) {
    fm_detach();
    for (auto& r : fm_registers) r = 0;
    for (FmTimer& timer : fm_timers) timer.running = false;
    fm_address = 0;
    fm_timer_control = 0;
    fm_flags = 0;
    fm_logging = false;
    fm_log.clear();
    fm_reads_since_address = 0;
    fm_value_since_address = false;
    fm_present = config.fm;
    if (fm_present) ports_map(PORT_FM_ADDRESS, PORT_FM_DATA, fm_port_read, fm_port_write, fm_port_next_change);
    fm_start_sound(config);
}

void fm_detach() {
    if (fm_synth_active()) fm_synth_close(clock_now());
}

void fm_chip_log_start() {
    fm_log.clear();
    fm_logging = true;
    fm_reads_since_address = 0;
    fm_value_since_address = false;
}

const std::vector<FmRegisterWrite>& fm_chip_log() { return fm_log; }

uint8_t fm_chip_register(uint8_t reg) { return fm_registers[reg]; }

uint64_t fm_chip_samples() { return fm_synth_samples(); }
