// The chip's sound: the Nuked OPL3 core (libadplug's CNemuopl, in its
// OPL2-compatible mode) at the chip's own 49716 Hz.  Every register write
// reaches the core at the sample its virtual time falls on, so timing is as
// exact as the program's own.  Nothing is synthesised unless the sound goes
// somewhere: a recording, or the speakers.  Both hear the chip through the
// card's output stage.
//
// A chip that is silent costs nothing when only the speakers listen: from
// reset until the first key-on, and again once no key is on and the core
// has given nothing louder than its resting output for a while (every
// voice's release is over), no samples are computed and the audio device is
// paused; the next register write brings the chip back at that write's
// sample.  A recording is always computed in full, so that it stays the
// chip's output sample for sample, resting noise included.
#include <adplug/nemuopl.h>

#include <memory>

#include "../clock.h"
#include "fm.h"
#include "output_stage.h"
#include "sound.h"

namespace {

constexpr uint32_t FM_RENDER_CHUNK = 1024;
// The speakers are fed as virtual time advances, in steps of this much.
constexpr uint64_t FM_SPEAKER_STEP_NS = 5'000'000;
// Register 1 bit 5: wave selection enabled; without it every operator plays a sine.
constexpr uint8_t FM_TEST_REGISTER = 0x01;
constexpr uint8_t FM_WAVE_SELECT_ENABLE = 0x20;
constexpr uint8_t FM_WAVE_FIRST = 0xE0;
constexpr uint8_t FM_WAVE_LAST = 0xF5;
constexpr uint8_t FM_KEY_FIRST = 0xB0;       // B0-B8: bit 5 keys the channel on
constexpr uint8_t FM_KEY_ON = 0x20;
constexpr uint8_t FM_RHYTHM = 0xBD;          // bit 5 rhythm mode, bits 0-4 its five instruments
constexpr int FM_CHANNELS = 9;
// A released voice still gives the core's resting output: 0 or -1 by the
// phase of its sine, so up to one step below zero a channel.
constexpr int16_t FM_RESTING_LOWEST = -FM_CHANNELS;
// Resting output for this long, with no key on, is a silent chip.
constexpr uint64_t FM_QUIET_BEFORE_SILENT = FM_SAMPLE_RATE / 20;

std::unique_ptr<CNemuopl> fm_core;
uint64_t fm_position = 0;  // the next sample to render, counted from boot
uint64_t fm_made = 0;      // samples rendered since the synthesiser opened
bool fm_to_wav = false;
bool fm_to_speakers = false;
uint64_t fm_speaker_due = CLOCK_NEVER;
FmOutputStage fm_output;  // between the chip and both sinks
bool fm_silent = true;     // nothing to compute: the chip rests
uint64_t fm_quiet_run = 0; // samples of resting output since the last key-on or write
bool fm_asleep = false;    // silent with the device paused: the speakers need no feeding
// The registers as the program wrote them (the core holds them as played):
// the chip's register file from the moment synthesis starts at attach.
uint8_t fm_written[256];

uint64_t fm_sample_at(uint64_t time_ns) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(time_ns) * FM_SAMPLE_RATE / 1'000'000'000u);
}

// The core is an OPL3 and always honours wave select; a YM3812 plays sines
// until register 1 enables the choice.
uint8_t fm_wave_as_played(uint8_t value) {
    return (fm_written[FM_TEST_REGISTER] & FM_WAVE_SELECT_ENABLE) ? value : 0;
}

void fm_core_write(uint8_t reg, uint8_t value) {
    fm_written[reg] = value;
    if (reg >= FM_WAVE_FIRST && reg <= FM_WAVE_LAST) value = fm_wave_as_played(value);
    fm_core->write(reg, value);
    if (reg == FM_TEST_REGISTER)
        for (int wave = FM_WAVE_FIRST; wave <= FM_WAVE_LAST; ++wave)
            fm_core->write(wave, fm_wave_as_played(fm_written[wave]));
}

bool fm_any_key_on() {
    for (int channel = 0; channel < FM_CHANNELS; ++channel)
        if (fm_written[FM_KEY_FIRST + channel] & FM_KEY_ON) return true;
    uint8_t rhythm = fm_written[FM_RHYTHM];
    return (rhythm & 0x20) && (rhythm & 0x1F);
}

bool fm_resting(const int16_t* samples, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (samples[i] > 0 || samples[i] < FM_RESTING_LOWEST) return false;
    return true;
}

// Only the speakers may skip a silent chip; a recording takes every sample.
bool fm_may_rest() { return fm_to_speakers && !fm_to_wav; }

void fm_note_quiet(const int16_t* samples, uint32_t count) {
    if (!fm_may_rest() || fm_any_key_on() || !fm_resting(samples, count)) {
        fm_quiet_run = 0;
        return;
    }
    fm_quiet_run += count;
    if (fm_quiet_run >= FM_QUIET_BEFORE_SILENT) fm_silent = true;
}

uint64_t fm_speaker_next() { return fm_to_speakers && !fm_asleep ? fm_speaker_due : CLOCK_NEVER; }

void fm_speaker_fire() {
    fm_synth_render_to(clock_now());
    fm_speaker_due = clock_now() + FM_SPEAKER_STEP_NS;
}

}  // namespace

void fm_synth_open(const std::string& wav_path, bool speakers) {
    fm_to_wav = !wav_path.empty() && fm_wav_open(wav_path);
    fm_to_speakers = speakers && fm_audio_open();
    fm_made = 0;
    if (!fm_to_wav && !fm_to_speakers) return;
    fm_core = std::make_unique<CNemuopl>(static_cast<int>(FM_SAMPLE_RATE));
    for (auto& r : fm_written) r = 0;
    fm_position = fm_sample_at(clock_now());
    fm_output_stage_reset(fm_output);
    fm_silent = fm_may_rest();
    fm_quiet_run = 0;
    fm_asleep = false;
    if (fm_to_speakers) {
        fm_speaker_due = clock_now() + FM_SPEAKER_STEP_NS;
        // Sources live until the next boot; each boot attaches the chip once.
        clock_add_source(fm_speaker_next, fm_speaker_fire);
    }
}

bool fm_synth_active() { return fm_core != nullptr; }

void fm_synth_render_to(uint64_t time_ns) {
    if (!fm_core) return;
    static int16_t stereo[FM_RENDER_CHUNK * 2];
    static int16_t mono[FM_RENDER_CHUNK];
    uint64_t target = fm_sample_at(time_ns);
    if (fm_silent && fm_position < target) {
        fm_position = target;
        fm_asleep = fm_audio_rest();
        return;
    }
    while (fm_position < target) {
        uint32_t count = static_cast<uint32_t>(target - fm_position < FM_RENDER_CHUNK ? target - fm_position
                                                                                   : FM_RENDER_CHUNK);
        fm_core->update(stereo, static_cast<int>(count));
        // The YM3812 has one output; the core gives it on both sides.
        for (uint32_t i = 0; i < count; ++i) mono[i] = stereo[2 * i];
        fm_note_quiet(mono, count);
        fm_output_stage_run(fm_output, mono, mono, count);
        if (fm_to_wav) fm_wav_write(mono, count);
        if (fm_to_speakers) fm_audio_play(mono, count);
        fm_position += count;
        fm_made += count;
    }
}

void fm_synth_write(uint64_t time_ns, uint8_t reg, uint8_t value) {
    fm_synth_render_to(time_ns);
    fm_core_write(reg, value);
    fm_silent = false;
    fm_quiet_run = 0;
    if (fm_asleep) fm_speaker_due = clock_now() + FM_SPEAKER_STEP_NS;
    fm_asleep = false;
}

uint64_t fm_synth_samples() { return fm_made; }

void fm_synth_close(uint64_t time_ns) {
    fm_synth_render_to(time_ns);
    if (fm_to_wav) fm_wav_close();
    if (fm_to_speakers) fm_audio_close();
    fm_to_wav = fm_to_speakers = false;
    fm_speaker_due = CLOCK_NEVER;
    fm_core.reset();
}
