// The chip's sound on the speakers, through SDL audio (its audio subsystem
// only; no window is needed), when SDL2 is there.
//
// The synthesiser hands over samples as virtual time advances (every 5 ms);
// in window and terminal mode virtual time is paced to wall time, so they
// arrive at the rate the device plays them.  A 10 ms cushion in SDL's queue
// absorbs the unevenness of that pacing; with the device's own 10 ms buffer
// a register write is heard about 20 ms after it is made.  When the queue
// has run dry (the program held the clock back) the cushion is laid again.
// When it has grown far past the cushion (the clock caught up with wall time
// in one burst, or the device's clock runs slow against ours) the sound that
// comes is dropped until the queue is down to the cushion, so the delay
// does not stay long.  While the chip is silent nothing is queued and the
// device is paused once the queue has played out.  SDL converts 49716 Hz to
// the rate the device runs at.  The volume scales the samples on their way
// to the queue.
#include <algorithm>
#include <vector>

#include "../frontends/sdl_library.h"
#include "../machine.h"
#include "../machine_state.h"
#include "../message.h"
#include "fm.h"
#include "sound.h"

namespace {

constexpr uint16_t AUDIO_DEVICE_SAMPLES = 512;                    // about 10 ms
constexpr uint32_t AUDIO_CUSHION_SAMPLES = FM_SAMPLE_RATE / 100;  // 10 ms queued ahead
constexpr uint32_t AUDIO_MOST_QUEUED = FM_SAMPLE_RATE * 6 / 100;  // 60 ms

constexpr int AUDIO_VOLUME_STEP = 10;  // percent

// The speakers' state lives in the machine record.
constexpr FmAudioState& audio = the_machine.fm.audio;

uint32_t audio_queued_samples() { return audio.sdl->GetQueuedAudioSize(audio.device) / sizeof(int16_t); }

void audio_queue(const int16_t* samples, uint32_t count) {
    audio.sdl->QueueAudio(audio.device, samples, count * sizeof(int16_t));
}

void audio_queue_silence(uint32_t count) {
    if (audio.silence.size() < count) audio.silence.assign(count, 0);
    audio_queue(audio.silence.data(), count);
}

void audio_queue_at_volume(const int16_t* samples, uint32_t count) {
    if (audio.volume >= 100) return audio_queue(samples, count);
    audio.scaled.resize(count);
    for (uint32_t i = 0; i < count; ++i) audio.scaled[i] = static_cast<int16_t>(samples[i] * audio.volume / 100);
    audio_queue(audio.scaled.data(), count);
}

}  // namespace

bool fm_audio_open() {
    // Without SDL2 the program runs silent; sdl_library has said why.
    const SdlLibrary* sdl = sdl_library();
    if (!sdl) return false;
    audio.sdl = sdl;
    sdl_quiet_audio_errors();
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        message_line("sound: no audio (%s); the program runs silent", sdl->GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(FM_SAMPLE_RATE);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = AUDIO_DEVICE_SAMPLES;
    audio.device = sdl->OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audio.device == 0) {
        message_line("sound: no audio device (%s); the program runs silent", sdl->GetError());
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audio.draining = false;
    audio.paused = true;  // until the chip first sounds
    return true;
}

void fm_audio_play(const int16_t* samples, uint32_t count) {
    if (!audio.device) return;
    if (audio.paused) {
        audio.sdl->PauseAudioDevice(audio.device, 0);
        audio.paused = false;
    }
    uint32_t queued = audio_queued_samples();
    if (queued > AUDIO_MOST_QUEUED) audio.draining = true;
    if (audio.draining) {
        if (queued > AUDIO_CUSHION_SAMPLES) return;
        audio.draining = false;
    }
    if (queued == 0) audio_queue_silence(AUDIO_CUSHION_SAMPLES);
    if (audio.muted || audio.volume == 0) audio_queue_silence(count);
    else audio_queue_at_volume(samples, count);
}

bool fm_audio_rest() {
    if (!audio.device || audio.paused) return true;
    if (audio_queued_samples() > 0) return false;
    audio.sdl->PauseAudioDevice(audio.device, 1);
    audio.paused = true;
    return true;
}

void fm_audio_close() {
    if (!audio.device) return;
    audio.sdl->CloseAudioDevice(audio.device);
    audio.device = 0;
    audio.sdl->QuitSubSystem(SDL_INIT_AUDIO);
}

void fm_audio_toggle_mute() { audio.muted = !audio.muted; }
bool fm_audio_muted() { return audio.muted; }

void fm_audio_volume_step(int direction) {
    audio.muted = false;
    audio.volume = std::clamp(audio.volume + (direction < 0 ? -AUDIO_VOLUME_STEP : AUDIO_VOLUME_STEP), 0, 100);
}

int fm_audio_volume() { return audio.volume; }
