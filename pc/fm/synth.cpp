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
#include "../machine_state.h"
#include "fm.h"
#include "output_stage.h"
#include "sound.h"

namespace {

// The speakers are fed as virtual time advances, in steps of this much.
constexpr uint64_t FM_SPEAKER_STEP_NS = 5'000'000;
// Register 1 bit 5: wave selection enabled; without it every operator plays a sine.
constexpr uint8_t FM_TEST_REGISTER = 0x01;
constexpr uint8_t FM_WAVE_SELECT_ENABLE = 0x20;
constexpr uint8_t FM_WAVE_FIRST = 0xE0;
constexpr uint8_t FM_WAVE_LAST = 0xF5;
constexpr uint8_t FM_KEY_FIRST = 0xB0;  // B0-B8: bit 5 keys the channel on
constexpr uint8_t FM_KEY_ON = 0x20;
constexpr uint8_t FM_RHYTHM = 0xBD;  // bit 5 rhythm mode, bits 0-4 its five instruments
constexpr int FM_CHANNELS = 9;
// A released voice still gives the core's resting output: 0 or -1 by the
// phase of its sine, so up to one step below zero a channel.
constexpr int16_t FM_RESTING_LOWEST = -FM_CHANNELS;
// Resting output for this long, with no key on, is a silent chip.
constexpr uint64_t FM_QUIET_BEFORE_SILENT = FM_SAMPLE_RATE / 20;

// The synthesiser's state lives in the machine record.
constexpr FmSynthState& synth = the_machine.fm.synth;

uint64_t fm_sample_at(uint64_t time_ns) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(time_ns) * FM_SAMPLE_RATE / 1'000'000'000u);
}

// The core is an OPL3 and always honours wave select; a YM3812 plays sines
// until register 1 enables the choice.
uint8_t fm_wave_as_played(uint8_t value) {
    return (synth.written[FM_TEST_REGISTER] & FM_WAVE_SELECT_ENABLE) ? value : 0;
}

void fm_core_write(uint8_t reg, uint8_t value) {
    synth.written[reg] = value;
    if (reg >= FM_WAVE_FIRST && reg <= FM_WAVE_LAST) value = fm_wave_as_played(value);
    synth.core->write(reg, value);
    if (reg == FM_TEST_REGISTER)
        for (int wave = FM_WAVE_FIRST; wave <= FM_WAVE_LAST; ++wave)
            synth.core->write(wave, fm_wave_as_played(synth.written[wave]));
}

bool fm_any_key_on() {
    for (int channel = 0; channel < FM_CHANNELS; ++channel)
        if (synth.written[FM_KEY_FIRST + channel] & FM_KEY_ON) return true;
    uint8_t rhythm = synth.written[FM_RHYTHM];
    return (rhythm & 0x20) && (rhythm & 0x1F);
}

bool fm_resting(const int16_t* samples, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (samples[i] > 0 || samples[i] < FM_RESTING_LOWEST) return false;
    return true;
}

// Only the speakers may skip a silent chip; a recording takes every sample.
bool fm_may_rest() { return synth.to_speakers && !synth.to_wav; }

void fm_note_quiet(const int16_t* samples, uint32_t count) {
    if (!fm_may_rest() || fm_any_key_on() || !fm_resting(samples, count)) {
        synth.quiet_run = 0;
        return;
    }
    synth.quiet_run += count;
    if (synth.quiet_run >= FM_QUIET_BEFORE_SILENT) synth.silent = true;
}

uint64_t fm_speaker_next() { return synth.to_speakers && !synth.asleep ? synth.speaker_due : CLOCK_NEVER; }

void fm_speaker_fire() {
    fm_synth_render_to(clock_now());
    synth.speaker_due = clock_now() + FM_SPEAKER_STEP_NS;
}

}  // namespace

void fm_synth_open(const std::string& wav_path, bool speakers) {
    synth.to_wav = !wav_path.empty() && fm_wav_open(wav_path);
    synth.to_speakers = speakers && fm_audio_open();
    synth.made = 0;
    if (!synth.to_wav && !synth.to_speakers) return;
    synth.core = std::make_unique<CNemuopl>(static_cast<int>(FM_SAMPLE_RATE));
    for (auto& r : synth.written) r = 0;
    synth.position = fm_sample_at(clock_now());
    fm_output_stage_reset(synth.output);
    synth.silent = fm_may_rest();
    synth.quiet_run = 0;
    synth.asleep = false;
    if (synth.to_speakers) {
        synth.speaker_due = clock_now() + FM_SPEAKER_STEP_NS;
        // Sources live until the next boot; each boot attaches the chip once.
        clock_add_source(fm_speaker_next, fm_speaker_fire);
    }
}

bool fm_synth_active() { return synth.core != nullptr; }

void fm_synth_render_to(uint64_t time_ns) {
    if (!synth.core) return;
    int16_t* stereo = synth.stereo;
    int16_t* mono = synth.mono;
    uint64_t target = fm_sample_at(time_ns);
    if (synth.silent && synth.position < target) {
        synth.position = target;
        synth.asleep = fm_audio_rest();
        return;
    }
    while (synth.position < target) {
        uint32_t count = static_cast<uint32_t>(target - synth.position < FM_RENDER_CHUNK ? target - synth.position
                                                                                         : FM_RENDER_CHUNK);
        synth.core->update(stereo, static_cast<int>(count));
        // The YM3812 has one output; the core gives it on both sides.
        for (uint32_t i = 0; i < count; ++i) mono[i] = stereo[2 * i];
        fm_note_quiet(mono, count);
        fm_output_stage_run(synth.output, mono, mono, count);
        if (synth.to_wav) fm_wav_write(mono, count);
        if (synth.to_speakers) fm_audio_play(mono, count);
        synth.position += count;
        synth.made += count;
    }
}

void fm_synth_write(uint64_t time_ns, uint8_t reg, uint8_t value) {
    fm_synth_render_to(time_ns);
    fm_core_write(reg, value);
    synth.silent = false;
    synth.quiet_run = 0;
    if (synth.asleep) synth.speaker_due = clock_now() + FM_SPEAKER_STEP_NS;
    synth.asleep = false;
}

uint64_t fm_synth_samples() { return synth.made; }

void fm_synth_close(uint64_t time_ns) {
    fm_synth_render_to(time_ns);
    if (synth.to_wav) fm_wav_close();
    if (synth.to_speakers) fm_audio_close();
    synth.to_wav = synth.to_speakers = false;
    synth.speaker_due = CLOCK_NEVER;
    synth.core.reset();
}
