// cycleshow: a picture faded in, then pulses of its colours while the song plays, until a key.
#include "music/music.h"
#include "pc/pc.h"
#include "shows/show.h"
#include "shows/show_data.h"

namespace {

int cycleshow_program(int, char**) {
    music_init();
    shows_init();
    return cycleshow_run(show_stored);
}

}  // namespace

int main(int argc, char** argv) { return machine_run(argc, argv, cycleshow_program); }
