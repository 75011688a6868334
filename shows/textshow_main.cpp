// textshow: a text screen whose colours pulse and wander while the song plays, until a key.
#include "music/music.h"
#include "pc/pc.h"
#include "shows/show.h"
#include "shows/show_data.h"

namespace {

int textshow_program(int, char**) {
    music_init();
    shows_init();
    return textshow_run(show_stored);
}

}  // namespace

int main(int argc, char** argv) { return machine_run(argc, argv, textshow_program); }
