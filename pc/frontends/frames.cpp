// The frontend's frames on the virtual clock: one at the card's refresh
// rate while the picture changes or someone types, fewer while it stands.
#include <chrono>

#include "../clock.h"
#include "frontends.h"

namespace {

bool frames_on = false;
bool (*frame_show)() = nullptr;
uint64_t frame_due = CLOCK_NEVER;
std::chrono::steady_clock::time_point frame_last_wall;

// A picture that has not changed for a second (and no key since) is looked
// at on every eighth frame only, so that a program waiting for a key costs
// almost nothing; a key brings the full rate back at once.
constexpr int FRAMES_BEFORE_IDLE = 70;
constexpr uint64_t IDLE_FRAME_STRIDE = 8;
int unchanged_frames = 0;

uint64_t frame_period_ns() {
    uint32_t hz = screen_refresh_hz();
    return 1'000'000'000ull / (hz ? hz : 70);
}

uint64_t frontend_frame_next() { return frames_on ? frame_due : CLOCK_NEVER; }

// A frame is due on the virtual clock.  When a busy program has run the
// virtual clock ahead of the wall clock, frames closer together in wall time
// than half a period are skipped: nobody could see them.
void frontend_frame_fire() {
    uint64_t period = frame_period_ns();
    uint64_t step = unchanged_frames >= FRAMES_BEFORE_IDLE ? period * IDLE_FRAME_STRIDE : period;
    uint64_t now = clock_now();
    frame_due += step;
    if (frame_due <= now) frame_due += ((now - frame_due) / step + 1) * step;
    auto wall = std::chrono::steady_clock::now();
    if (!frame_show || wall - frame_last_wall < std::chrono::nanoseconds(period / 2)) return;
    frame_last_wall = wall;
    unchanged_frames = frame_show() ? 0 : unchanged_frames + 1;
}

}  // namespace

void frames_start(bool (*show)()) {
    frame_show = show;
    unchanged_frames = 0;
    frame_due = clock_now() + frame_period_ns();
    frame_last_wall = std::chrono::steady_clock::now();
    frames_on = true;
    clock_add_source(frontend_frame_next, frontend_frame_fire);
}

void frames_stop() {
    frames_on = false;
    frame_show = nullptr;
}

void frontend_wake() {
    unchanged_frames = 0;
    uint64_t soon = clock_now() + frame_period_ns();
    if (frames_on && frame_due > soon) frame_due = soon;
}
