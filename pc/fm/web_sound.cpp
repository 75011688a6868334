// The chip's sound in a browser: every register write goes with its virtual
// time to the page, whose audio worklet runs an OPL emulator and plays the
// writes at their moments (web/opl_worklet.js).  Nothing is rendered here.
#include "../frontends/web.h"
#include "fm.h"
#include "sound.h"

namespace {

constexpr int WEB_VOLUME_STEP = 10;  // percent

bool web_sound_on = false;
bool web_muted = false;
int web_volume = 100;

void web_sound_volume() { web_page_fm_volume(web_volume, web_muted); }

}  // namespace

// A recording has no file to go to in a page: the sound goes to the speakers.
void fm_synth_open(const std::string&, bool speakers) {
    web_sound_on = speakers;
    if (web_sound_on) web_sound_volume();
}

bool fm_synth_active() { return web_sound_on; }

void fm_synth_write(uint64_t time_ns, uint8_t reg, uint8_t value) {
    web_page_fm_write(static_cast<double>(time_ns) / 1e6, reg, value);
}

void fm_synth_render_to(uint64_t) {}
uint64_t fm_synth_samples() { return 0; }

void fm_synth_close(uint64_t) {
    web_page_fm_flush();
    web_sound_on = false;
}

void fm_audio_toggle_mute() {
    web_muted = !web_muted;
    web_sound_volume();
}

bool fm_audio_muted() { return web_muted; }

void fm_audio_volume_step(int direction) {
    web_volume += direction * WEB_VOLUME_STEP;
    web_volume = web_volume < 0 ? 0 : web_volume > 100 ? 100 : web_volume;
    web_muted = false;
    web_sound_volume();
}

int fm_audio_volume() { return web_volume; }
