#include "music/fm.h"

#include "pc/pc.h"

const uint8_t FM_MODULATOR_OFFSET[FM_VOICES] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
const uint8_t FM_CARRIER_OFFSET[FM_VOICES] = {0x03, 0x04, 0x05, 0x0B, 0x0C, 0x0D, 0x13, 0x14, 0x15};
// F-numbers 0x16B 0x181 0x198 0x1B0 0x1CA 0x1E5 0x202 0x220 0x241 0x263 0x287 0x2AE.
const uint8_t FM_FNUM_LOW[FM_NOTE_INDEXES] = {0x00, 0x6B, 0x81, 0x98, 0xB0, 0xCA, 0xE5,
                                              0x02, 0x20, 0x41, 0x63, 0x87, 0xAE};
const uint8_t FM_FNUM_HIGH[FM_NOTE_INDEXES] = {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2};

uint16_t fm_port = PORT_FM_ADDRESS;

namespace {

// The chip needs time after a register number and after a value; reading
// the status port is the delay (3.3 us and 23 us on the original card).
constexpr int FM_READS_AFTER_REGISTER = 6;
constexpr int FM_READS_AFTER_VALUE = 35;

constexpr uint8_t FM_REG_TEST = 0x01;
constexpr uint8_t FM_REG_TIMER1 = 0x02;
constexpr uint8_t FM_REG_TIMER_CONTROL = 0x04;
constexpr uint8_t FM_REG_NOTE_SELECT = 0x08;
constexpr uint8_t FM_REG_CHARACTERISTIC = 0x20;
constexpr uint8_t FM_REG_LEVEL = 0x40;
constexpr uint8_t FM_REG_ATTACK_DECAY = 0x60;
constexpr uint8_t FM_REG_SUSTAIN_RELEASE = 0x80;
constexpr uint8_t FM_REG_FNUM_LOW = 0xA0;
constexpr uint8_t FM_REG_KEY_BLOCK = 0xB0;
constexpr uint8_t FM_REG_RHYTHM = 0xBD;
constexpr uint8_t FM_REG_FEEDBACK = 0xC0;
constexpr uint8_t FM_REG_WAVE = 0xE0;

constexpr uint8_t FM_WAVE_SELECT_ENABLE = 0x20;
constexpr uint8_t FM_TIMERS_MASKED = 0x60;
constexpr uint8_t FM_TIMER_FLAGS_RESET = 0x80;
constexpr uint8_t FM_TIMER1_START = 0x21;  // start timer 1, timer 2 masked
constexpr uint8_t FM_RHYTHM_MODE = 0x20;
constexpr uint8_t FM_KEY_ON = 0x20;
constexpr uint8_t FM_STATUS_TIMER_BITS = 0xE0;
constexpr uint8_t FM_STATUS_TIMER1_FIRED = 0xC0;
constexpr uint16_t FM_DETECT_WAIT_MS = 3;

void fm_read_status(uint16_t port, int times) {
    for (int i = 0; i < times; ++i) port_in(port);
}

uint8_t fm_reg(uint8_t base, uint8_t offset) { return static_cast<uint8_t>(base + offset); }

}  // namespace

void fm_write(uint16_t port, uint8_t reg, uint8_t value) {
    port_out(port, reg);
    fm_read_status(port, FM_READS_AFTER_REGISTER);
    port_out(static_cast<uint16_t>(port + 1), value);
    fm_read_status(port, FM_READS_AFTER_VALUE);
}

// Timer 1 set to overflow after 80 us and started: a chip raises the timer
// flags in its status byte; an empty port reads 0xFF throughout.
uint16_t fm_detect(uint16_t port) {
    fm_write(port, FM_REG_TIMER_CONTROL, FM_TIMERS_MASKED);
    fm_write(port, FM_REG_TIMER_CONTROL, FM_TIMER_FLAGS_RESET);
    uint8_t first = port_in(port);
    fm_write(port, FM_REG_TIMER1, 0xFF);
    fm_write(port, FM_REG_TIMER_CONTROL, FM_TIMER1_START);
    dos_pause_ms(FM_DETECT_WAIT_MS);
    uint8_t second = port_in(port);
    fm_write(port, FM_REG_TIMER_CONTROL, FM_TIMERS_MASKED);
    fm_write(port, FM_REG_TIMER_CONTROL, FM_TIMER_FLAGS_RESET);
    return (first & FM_STATUS_TIMER_BITS) == 0 && (second & FM_STATUS_TIMER_BITS) == FM_STATUS_TIMER1_FIRED;
}

void fm_probe() {
    if (!fm_detect(PORT_FM_ADDRESS)) return;
    dos_print("\nAdlib Compatible.\n\n");
    fm_port = PORT_FM_ADDRESS;
}

void fm_init() {
    fm_write(fm_port, FM_REG_TEST, FM_WAVE_SELECT_ENABLE);
    fm_write(fm_port, FM_REG_NOTE_SELECT, 0x00);
}

// Rhythm mode only: the depth bits stay clear and no drum is keyed.
void fm_rhythm_on() { fm_write(fm_port, FM_REG_RHYTHM, FM_RHYTHM_MODE); }
void fm_rhythm_off() { fm_write(fm_port, FM_REG_RHYTHM, 0x00); }

void fm_load_instrument(uint8_t voice, const CmfInstrument* instrument) {
    uint8_t mod = FM_MODULATOR_OFFSET[voice];
    uint8_t car = FM_CARRIER_OFFSET[voice];
    fm_write(fm_port, fm_reg(FM_REG_CHARACTERISTIC, mod), instrument->modulator_characteristic);
    fm_write(fm_port, fm_reg(FM_REG_CHARACTERISTIC, car), instrument->carrier_characteristic);
    fm_write(fm_port, fm_reg(FM_REG_LEVEL, mod), instrument->modulator_level);
    fm_write(fm_port, fm_reg(FM_REG_LEVEL, car), instrument->carrier_level);
    fm_write(fm_port, fm_reg(FM_REG_ATTACK_DECAY, mod), instrument->modulator_attack_decay);
    fm_write(fm_port, fm_reg(FM_REG_ATTACK_DECAY, car), instrument->carrier_attack_decay);
    fm_write(fm_port, fm_reg(FM_REG_SUSTAIN_RELEASE, mod), instrument->modulator_sustain_release);
    fm_write(fm_port, fm_reg(FM_REG_SUSTAIN_RELEASE, car), instrument->carrier_sustain_release);
    fm_write(fm_port, fm_reg(FM_REG_WAVE, mod), instrument->modulator_wave);
    fm_write(fm_port, fm_reg(FM_REG_WAVE, car), instrument->carrier_wave);
    fm_write(fm_port, fm_reg(FM_REG_FEEDBACK, voice), instrument->feedback_connection);
}

// Register 0xB0 + voice: key-on in bit 5, the block in bits 2-4 and the
// F-number's bits 8-9 in bits 0-1, all formed in 8 bits.
void fm_note_on(uint8_t voice, uint8_t block, uint8_t note_index) {
    fm_write(fm_port, fm_reg(FM_REG_FNUM_LOW, voice), FM_FNUM_LOW[note_index]);
    uint8_t high = static_cast<uint8_t>(((block * 4) + FM_FNUM_HIGH[note_index]) | FM_KEY_ON);
    fm_write(fm_port, fm_reg(FM_REG_KEY_BLOCK, voice), high);
}

// The F-number and block go with the key-on bit.
void fm_note_off(uint8_t voice) {
    fm_write(fm_port, fm_reg(FM_REG_FNUM_LOW, voice), 0);
    fm_write(fm_port, fm_reg(FM_REG_KEY_BLOCK, voice), 0);
}
