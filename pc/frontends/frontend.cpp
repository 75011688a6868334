// Chooses the frontend, gives it its frames on the virtual clock, and makes
// sure that every way out of the process leaves the terminal as it was.
#include "../frontend.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "../clock.h"
#include "../machine.h"
#include "frontends.h"

namespace {

Frontend active{};
bool frames_on = false;
uint64_t frame_due = CLOCK_NEVER;
std::chrono::steady_clock::time_point frame_last_wall;

// A picture that has not changed for a second (and no key since) is looked
// at on every eighth frame only, so that a program waiting for a key costs
// almost nothing; a key brings the full rate back at once.
constexpr int FRAMES_BEFORE_IDLE = 70;
constexpr uint64_t IDLE_FRAME_STRIDE = 8;
int unchanged_frames = 0;

void frontend_restore_at_exit() { tty_restore(); }

void frontend_restore_on_every_exit() {
    frontend_catch_signals();
    static bool at_exit_registered = false;
    if (!at_exit_registered) at_exit_registered = std::atexit(frontend_restore_at_exit) == 0;
}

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
    if (!active.frame || wall - frame_last_wall < std::chrono::nanoseconds(period / 2)) return;
    frame_last_wall = wall;
    unchanged_frames = active.frame() ? 0 : unchanged_frames + 1;
}

}  // namespace

bool frontend_start(const MachineConfig& config) {
    active = Frontend{};
    frames_on = false;
    // Headless too: a break must reach the program whatever shows it.
    frontend_restore_on_every_exit();
    if (config.display == Display::headless) return true;
    std::string why;
    bool started = config.display == Display::window && window_start(config, active, why);
    bool window_failed = config.display == Display::window && !started;
    bool on_terminal = config.display == Display::terminal || isatty(STDOUT_FILENO);
    if (!started && on_terminal) started = terminal_start(config, active);
    std::string cause = why.empty() ? "no window" : "no window (" + why + ")";
    if (window_failed && started) {
        machine_message("%s; the screen is drawn in the terminal", cause.c_str());
    } else if (window_failed && !window_display_named()) {
        // Asked for a window where there is no display and no terminal:
        // nothing could be seen, so the program does not run.
        machine_message("%s", cause.c_str());
        return false;
    } else if (!started) {
        machine_message("%s and no terminal to show the screen on", cause.c_str());
    }
    unchanged_frames = 0;
    frame_due = clock_now() + frame_period_ns();
    frame_last_wall = std::chrono::steady_clock::now();
    frames_on = true;
    clock_add_source(frontend_frame_next, frontend_frame_fire);
    return true;
}

void frontend_notice(const std::string& text) {
    if (active.notice) active.notice(text);
}

void frontend_wake() {
    unchanged_frames = 0;
    uint64_t soon = clock_now() + frame_period_ns();
    if (frames_on && frame_due > soon) frame_due = soon;
}

void frontend_poll() {
    if (active.poll) active.poll();
}

void frontend_shutdown() {
    frames_on = false;
    if (active.shutdown) active.shutdown();
    active = Frontend{};
    tty_restore();
}
