// The frontend's frames on the virtual clock: one at the card's refresh
// rate while the picture changes or someone types, fewer while it stands.
#include <chrono>

#include "../clock.h"
#include "../machine_state.h"
#include "frontends.h"

namespace {

constexpr FrameClock& frames = the_machine.frontend.frames;

// A picture that has not changed for a second (and no key since) is looked
// at on every eighth frame only, so that a program waiting for a key costs
// almost nothing; a key brings the full rate back at once.
constexpr int FRAMES_BEFORE_IDLE = 70;
constexpr uint64_t IDLE_FRAME_STRIDE = 8;

uint64_t frame_period_ns() {
    uint32_t hz = screen_refresh_hz();
    return 1'000'000'000ull / (hz ? hz : 70);
}

uint64_t frontend_frame_next() { return frames.on ? frames.due : CLOCK_NEVER; }

// A frame is due on the virtual clock.  When a busy program has run the
// virtual clock ahead of the wall clock, frames closer together in wall time
// than half a period are skipped: nobody could see them.
void frontend_frame_fire() {
    uint64_t period = frame_period_ns();
    uint64_t step = frames.unchanged >= FRAMES_BEFORE_IDLE ? period * IDLE_FRAME_STRIDE : period;
    uint64_t now = clock_now();
    frames.due += step;
    if (frames.due <= now) frames.due += ((now - frames.due) / step + 1) * step;
    auto wall = std::chrono::steady_clock::now();
    if (!frames.show || wall - frames.last_wall < std::chrono::nanoseconds(period / 2)) return;
    frames.last_wall = wall;
    frames.unchanged = frames.show() ? 0 : frames.unchanged + 1;
}

}  // namespace

void frames_start(bool (*show)()) {
    frames.show = show;
    frames.unchanged = 0;
    frames.due = clock_now() + frame_period_ns();
    frames.last_wall = std::chrono::steady_clock::now();
    frames.on = true;
    clock_add_source(frontend_frame_next, frontend_frame_fire);
}

void frames_stop() {
    frames.on = false;
    frames.show = nullptr;
}

void frontend_wake() {
    frames.unchanged = 0;
    uint64_t soon = clock_now() + frame_period_ns();
    if (frames.on && frames.due > soon) frames.due = soon;
}
