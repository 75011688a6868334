/*
 * Puts the FM driver's port and every sequencer variable back to their idle start values, with no
 * song loaded.
 */
#include "music/music.h"

#include "music/cmf.h"
#include "music/fm.h"

void music_init() {
    fm_port = PORT_FM_ADDRESS;
    cmf_song = nullptr;
    // With cmf_playing at 0, no song events are processed.
    cmf_playing = 0;
    cmf_position = 0;
    cmf_instruments = 0;
    cmf_status = 0;
    cmf_countdown = 0;
    cmf_ticks_per_interrupt = 0;
    cmf_chain_toggle = 0;
    cmf_old_timer = nullptr;
}
