// The chip's sound in a browser: every register write goes with its virtual
// time to the page, whose audio worklet runs an OPL emulator and plays the
// writes at their moments (web/opl_worklet.js).  Nothing is rendered here.
#include <algorithm>

#include "../frontends/web.h"
#include "../machine_state.h"
#include "fm.h"
#include "sound.h"

namespace {

constexpr int WEB_VOLUME_STEP = 10;  // percent

// The speakers' settings are the FM record's, as natively; the page plays them.
constexpr FmAudioState& audio = the_machine.fm.audio;
constexpr FmSynthState& synth = the_machine.fm.synth;

void web_sound_volume() { web_page_fm_volume(audio.volume, audio.muted); }

}  // namespace

// A recording has no file to go to in a page: the sound goes to the speakers.
void fm_synth_open(const std::string&, bool speakers) {
    synth.to_speakers = speakers;
    if (speakers) web_sound_volume();
}

bool fm_synth_active() { return synth.to_speakers; }

void fm_synth_write(uint64_t time_ns, uint8_t reg, uint8_t value) {
    web_page_fm_write(static_cast<double>(time_ns) / 1e6, reg, value);
}

void fm_synth_render_to(uint64_t) {}
uint64_t fm_synth_samples() { return 0; }

void fm_synth_close(uint64_t) {
    web_page_fm_flush();
    synth.to_speakers = false;
}

void fm_audio_toggle_mute() {
    audio.muted = !audio.muted;
    web_sound_volume();
}

bool fm_audio_muted() { return audio.muted; }

void fm_audio_volume_step(int direction) {
    audio.muted = false;
    audio.volume = std::clamp(audio.volume + (direction < 0 ? -WEB_VOLUME_STEP : WEB_VOLUME_STEP), 0, 100);
    web_sound_volume();
}

int fm_audio_volume() { return audio.volume; }
