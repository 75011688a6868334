// picshow1 and picshow2 (this file built with each one's data): a picture faded in while the song plays, until a key.
#include "music/music.h"
#include "pc/pc.h"
#include "shows/show.h"
#include "shows/show_data.h"

namespace {

int picshow_program(int, char**) {
    music_init();
    shows_init();
    return picshow_run(show_stored);
}

}  // namespace

int main(int argc, char** argv) { return machine_run(argc, argv, picshow_program); }
