// The viewer's slideshow: its pictures one after another in the order the
// trailer's cycle chooses, once or over and over, until the pictures are
// done or the stop key ends a picture.
#include "packer/pack.h"
#include "packer/present.h"

namespace {

// Orders of the show, by `cycle`.  Directory index 0 is the last picture
// in list order, so stepping down shows the list forwards.
constexpr int16_t CYCLE_FORWARD_ONCE = 0;
constexpr int16_t CYCLE_FORWARD_REPEAT = 1;
constexpr int16_t CYCLE_BACKWARD_REPEAT = 2;
constexpr int16_t CYCLE_BACKWARD_ONCE = 3;

// Refuses a program whose records ask for something this program does not
// know, before anything is shown.
void viewer_check_records() {
    char cause[PACK_MESSAGE_SIZE];
    for (int16_t i = 0; i < trailer.count; ++i)
        if (!container_options_known(directory[i], cause, sizeof cause)) pack_fatal(cause);
}

}  // namespace

void viewer_slideshow() {
    const int16_t cycle = trailer.cycle;
    if (static_cast<uint16_t>(cycle) > CYCLE_BACKWARD_ONCE) pack_fatal("Invalid cycle value!");
    viewer_check_records();
    const int16_t count = trailer.count;
    const bool forward = cycle == CYCLE_FORWARD_ONCE || cycle == CYCLE_FORWARD_REPEAT;
    int16_t index = forward ? static_cast<int16_t>(count - 1) : 0;
    for (;;) {
        uint16_t key = show_picture(index);
        index = static_cast<int16_t>(index + (forward ? -1 : 1));
        if (cycle == CYCLE_FORWARD_REPEAT && index < 0) index = static_cast<int16_t>(count - 1);
        if (cycle == CYCLE_BACKWARD_REPEAT && index >= count) index = 0;
        if (key == trailer.stop_key) return;      // a picture that advanced by itself gives SHOW_TIMED_OUT
        if (index < 0 || index >= count) return;  // a single pass is done
    }
}
