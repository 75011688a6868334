#include "music/cmf.h"

#include <cstring>

#include "music/fm.h"

uint8_t* cmf_song = nullptr;
uint16_t cmf_playing = 0;
uint16_t cmf_position = 0;
uint16_t cmf_instruments = 0;
uint8_t cmf_status = 0;
int32_t cmf_countdown = 0;
uint16_t cmf_ticks_per_interrupt = 0;
uint16_t cmf_chain_toggle = 0;
InterruptHandler cmf_old_timer = nullptr;

namespace {

// Song header fields (little-endian); the signature "CTMF" opens it.
constexpr uint16_t CMF_INSTRUMENTS_AT = 0x06;
constexpr uint16_t CMF_MUSIC_AT = 0x08;
constexpr uint16_t CMF_TICKS_PER_QUARTER_AT = 0x0A;
constexpr uint16_t CMF_INSTRUMENT_COUNT_AT = 0x24;
constexpr uint16_t CMF_BASIC_TEMPO_AT = 0x26;
constexpr char CMF_SIGNATURE[4] = {'C', 'T', 'M', 'F'};

constexpr uint8_t PIT_CHANNEL0_MODE2_BINARY = 0x34;  // low byte then high byte
constexpr uint8_t PIC_END_OF_INTERRUPT = 0x20;

// Event kinds: the high nibble of the status byte.
constexpr uint8_t CMF_NOTE_OFF = 0x8;
constexpr uint8_t CMF_NOTE_ON = 0x9;
constexpr uint8_t CMF_KEY_PRESSURE = 0xA;
constexpr uint8_t CMF_CONTROL_CHANGE = 0xB;
constexpr uint8_t CMF_PROGRAM_CHANGE = 0xC;
constexpr uint8_t CMF_CHANNEL_PRESSURE = 0xD;
constexpr uint8_t CMF_PITCH_BEND = 0xE;
constexpr uint8_t CMF_RESTART = 0xF;
constexpr uint8_t CMF_CONTROLLER_RHYTHM = 0x67;
constexpr uint8_t CMF_STATUS_BIT = 0x80;

// Channels 0-8 drive the chip's voices; the rest play nothing.
constexpr uint8_t CMF_VOICE_CHANNELS = FM_VOICES;

uint8_t cmf_song_space[CMF_SONG_SPACE];

// What one interrupt has spent on the song.  A song whose due events would
// hold the interrupt for ever, or beyond a timer period, has no time in it:
// it passes its restart a second time, reads its whole space, or asks for
// more register writes than the chip takes in one period (each is 43 port
// accesses of about a microsecond; a period is 27.5 ms).
constexpr uint32_t CMF_MOST_WRITES_PER_INTERRUPT = 600;
constexpr uint32_t CMF_WRITES_NOTE = 2;         // fm_note_on, fm_note_off
constexpr uint32_t CMF_WRITES_INSTRUMENT = 11;  // fm_load_instrument
constexpr uint32_t CMF_WRITES_RHYTHM = 1;       // fm_rhythm_on, fm_rhythm_off
uint32_t cmf_bytes_this_interrupt = 0;
uint32_t cmf_writes_this_interrupt = 0;
bool cmf_restarted_this_interrupt = false;

uint8_t cmf_next_byte() {
    ++cmf_bytes_this_interrupt;
    return cmf_song[cmf_position++];  // the 16-bit offset wraps inside the space
}

uint16_t cmf_song_word(uint16_t at) {
    return static_cast<uint16_t>(cmf_song[at] | (cmf_song[static_cast<uint16_t>(at + 1)] << 8));
}

void cmf_skip(int count) {
    for (int i = 0; i < count; ++i) cmf_next_byte();
}

void cmf_set_timer_divisor(uint16_t divisor) {
    port_out(PORT_PIT_CONTROL, PIT_CHANNEL0_MODE2_BINARY);
    port_out(PORT_PIT_CHANNEL0, static_cast<uint8_t>(divisor & 0xFF));
    port_out(PORT_PIT_CHANNEL0, static_cast<uint8_t>(divisor >> 8));
}

void cmf_all_notes_off() {
    for (uint8_t voice = 0; voice < FM_VOICES; ++voice) fm_note_off(voice);
}

void cmf_voice_off(uint8_t voice) {
    fm_note_off(voice);
    cmf_writes_this_interrupt += CMF_WRITES_NOTE;
}

// Programs past the song's own count have no record to load.  The record
// is gathered byte by byte, its offset wrapping inside the song space.
void cmf_program_change(uint8_t channel) {
    uint8_t program = cmf_next_byte();
    if (channel >= CMF_VOICE_CHANNELS || program >= cmf_song_word(CMF_INSTRUMENT_COUNT_AT)) return;
    uint16_t at = static_cast<uint16_t>(cmf_instruments + sizeof(CmfInstrument) * program);
    uint8_t record[sizeof(CmfInstrument)];
    for (uint8_t& byte : record) byte = cmf_song[at++];
    CmfInstrument instrument;
    std::memcpy(&instrument, record, sizeof instrument);
    fm_load_instrument(channel, &instrument);
    cmf_writes_this_interrupt += CMF_WRITES_INSTRUMENT;
}

// Every note starts with its voice keyed off, so a repeated note restarts
// its envelope; velocity 0 only keys off.
void cmf_note_on(uint8_t channel) {
    uint8_t note = cmf_next_byte();
    uint8_t velocity = cmf_next_byte();
    if (channel >= CMF_VOICE_CHANNELS) return;
    cmf_voice_off(channel);
    if (velocity == 0) return;
    fm_note_on(channel, static_cast<uint8_t>(note / 12 - 1), static_cast<uint8_t>(note % 12 + 1));
    cmf_writes_this_interrupt += CMF_WRITES_NOTE;
}

// The note number of a note off is not looked at: the voice falls silent.
void cmf_note_off(uint8_t channel) {
    cmf_skip(2);
    if (channel < CMF_VOICE_CHANNELS) cmf_voice_off(channel);
}

void cmf_control_change() {
    uint8_t controller = cmf_next_byte();
    uint8_t value = cmf_next_byte();
    if (controller != CMF_CONTROLLER_RHYTHM) return;
    if (value != 0) fm_rhythm_on();
    else fm_rhythm_off();
    cmf_writes_this_interrupt += CMF_WRITES_RHYTHM;
}

// Acts on one event under `cmf_status`.  False when the song has to stop:
// its restart came round a second time within one interrupt.
bool cmf_handle_event() {
    uint8_t kind = cmf_status >> 4;
    uint8_t channel = cmf_status & 0x0F;
    switch (kind) {
    case CMF_RESTART:
        if (cmf_restarted_this_interrupt) return false;
        cmf_restarted_this_interrupt = true;
        cmf_position = cmf_song_word(CMF_MUSIC_AT);
        break;
    case CMF_CONTROL_CHANGE: cmf_control_change(); break;
    case CMF_PROGRAM_CHANGE: cmf_program_change(channel); break;
    case CMF_NOTE_ON: cmf_note_on(channel); break;
    case CMF_NOTE_OFF: cmf_note_off(channel); break;
    // Kinds the chip has no use for: their data is passed over.
    case CMF_KEY_PRESSURE: cmf_skip(2); break;
    case CMF_CHANNEL_PRESSURE: cmf_skip(1); break;
    case CMF_PITCH_BEND: cmf_skip(2); break;
    default: break;
    }
    return true;
}

// Handles every event that is due, each followed by the delta time to the
// next.  A song with no time in it is stopped, silent.
void cmf_play_due_events() {
    cmf_bytes_this_interrupt = 0;
    cmf_writes_this_interrupt = 0;
    cmf_restarted_this_interrupt = false;
    while (cmf_playing && cmf_countdown <= 0) {
        if (cmf_song[cmf_position] & CMF_STATUS_BIT) cmf_status = cmf_next_byte();
        if (!cmf_handle_event() || cmf_bytes_this_interrupt > CMF_SONG_SPACE ||
            cmf_writes_this_interrupt > CMF_MOST_WRITES_PER_INTERRUPT) {
            cmf_playing = 0;
            cmf_all_notes_off();
            return;
        }
        // 32-bit arithmetic that wraps, as the countdown's own does.
        cmf_countdown = static_cast<int32_t>(static_cast<uint32_t>(cmf_countdown) + cmf_read_delta());
    }
}

}  // namespace

void cmf_timer_install() {
    cmf_old_timer = int_get_vector(INT_TIMER);
    int_set_vector(INT_TIMER, cmf_timer_handler);
    cmf_set_timer_divisor(CMF_TIMER_DIVISOR);
}

// The song is copied into the song space, the rest of which stays zero.
uint16_t cmf_start(const uint8_t* song, uint32_t length) {
    uint32_t used = length < CMF_SONG_SPACE ? length : CMF_SONG_SPACE;
    char signature[sizeof CMF_SIGNATURE] = {};
    std::memcpy(signature, song, used < sizeof signature ? used : sizeof signature);
    if (std::memcmp(signature, CMF_SIGNATURE, sizeof CMF_SIGNATURE) != 0) {
        dos_print("Not a CMF File.\n\n");
        return 1;
    }
    cmf_playing = 0;
    fm_rhythm_off();
    std::memcpy(cmf_song_space, song, used);
    std::memset(cmf_song_space + used, 0, CMF_SONG_SPACE - used);
    cmf_song = cmf_song_space;
    cmf_instruments = cmf_song_word(CMF_INSTRUMENTS_AT);
    cmf_position = cmf_song_word(CMF_MUSIC_AT);
    // The product is cut to 16 bits before the division.
    uint32_t product =
        static_cast<uint32_t>(cmf_song_word(CMF_TICKS_PER_QUARTER_AT)) * cmf_song_word(CMF_BASIC_TEMPO_AT);
    uint16_t tempo = static_cast<uint16_t>(product);
    cmf_ticks_per_interrupt = tempo / CMF_TEMPO_DIVISOR;
    cmf_countdown = static_cast<int32_t>(cmf_read_delta());
    cmf_playing = 1;
    return 0;
}

// A MIDI variable-length number: 7 bits a byte, most significant first, bit
// 7 set on every byte but the last.  Reading stops after one lap of the song
// space, so a space full of continuation bytes still ends.
uint32_t cmf_read_delta() {
    uint32_t value = 0;
    for (uint32_t read = 0; read < CMF_SONG_SPACE; ++read) {
        uint8_t byte = cmf_next_byte();
        value = (value << 7) + (byte & 0x7F);
        if (!(byte & CMF_STATUS_BIT)) break;
    }
    return value;
}

void cmf_timer_handler() {
    if (cmf_playing) cmf_play_due_events();
    cmf_countdown = static_cast<int32_t>(static_cast<uint32_t>(cmf_countdown) - cmf_ticks_per_interrupt);
    // The old handler keeps its usual rate: every second interrupt.
    if (cmf_chain_toggle) {
        int_call(cmf_old_timer);
        cmf_chain_toggle = 0;
    } else {
        cmf_chain_toggle = 1;
    }
    port_out(PORT_PIC_COMMAND, PIC_END_OF_INTERRUPT);
}

// The timer's rate comes back first, then its vector, with interrupts held
// off so that the sequencer's handler cannot run once it is unhooked; only
// then are the voices keyed off, so no event can start a note after them.
void cmf_shutdown() {
    cmf_set_timer_divisor(CMF_RESTORED_DIVISOR);
    bool enabled = int_enabled();
    int_disable();
    int_set_vector(INT_TIMER, cmf_old_timer);
    if (enabled) int_enable();
    cmf_all_notes_off();
}
