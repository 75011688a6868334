// Chooses the frontend, gives it its frames on the virtual clock, and makes
// sure that every way out of the process leaves the terminal as it was.
#include "../frontend.h"
#include "../machine_state.h"

#include <unistd.h>

#include <cstdlib>

#include "../clock.h"
#include "../machine.h"
#include "../message.h"
#include "frontends.h"

namespace {

constexpr Frontend& active = the_machine.frontend.active;

void frontend_restore_at_exit() { tty_restore(); }

void frontend_restore_on_every_exit() {
    frontend_catch_signals();
    bool& registered = the_machine.frontend.restore_at_exit_registered;
    if (!registered) registered = std::atexit(frontend_restore_at_exit) == 0;
}

}  // namespace

bool frontend_start(const MachineConfig& config) {
    active = Frontend{};
    frames_stop();
    clock_on_poll_input(frontend_poll);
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
        message_line("%s; the screen is drawn in the terminal", cause.c_str());
    } else if (window_failed && !window_display_named()) {
        // Asked for a window where there is no display and no terminal:
        // nothing could be seen, so the program does not run.
        message_line("%s", cause.c_str());
        return false;
    } else if (!started) {
        message_line("%s and no terminal to show the screen on", cause.c_str());
    }
    frames_start(active.frame);
    return true;
}

void frontend_poll() {
    if (active.poll) active.poll();
}

void frontend_shutdown() {
    frames_stop();
    if (active.shutdown) active.shutdown();
    active = Frontend{};
    tty_restore();
}
