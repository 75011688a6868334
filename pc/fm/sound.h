// Inside the FM chip: the sound side.  The chip hands each register write
// with its virtual time to the synthesiser, which renders the samples up to
// that moment before the write takes effect and passes them to its sinks:
// a WAV recording and the speakers.
#pragma once

#include <cstdint>
#include <string>

// Starts synthesis when the sound goes somewhere: `wav_path` non-empty
// records to that file, `speakers` plays through the audio device.
void fm_synth_open(const std::string& wav_path, bool speakers);
bool fm_synth_active();
// Renders up to `time_ns`, then writes the register.
void fm_synth_write(uint64_t time_ns, uint8_t reg, uint8_t value);
void fm_synth_render_to(uint64_t time_ns);
uint64_t fm_synth_samples();
// Renders up to `time_ns` and finishes the sinks.
void fm_synth_close(uint64_t time_ns);

// WAV recording: 16-bit PCM, mono, FM_SAMPLE_RATE.
bool fm_wav_open(const std::string& path);
void fm_wav_write(const int16_t* samples, uint32_t count);
void fm_wav_close();

// The speakers: SDL audio, fed a little ahead of the device.
bool fm_audio_open();
void fm_audio_play(const int16_t* samples, uint32_t count);
// The chip is silent: once what was queued has played, the device pauses;
// true when it is paused.
bool fm_audio_rest();
void fm_audio_close();
