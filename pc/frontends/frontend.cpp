// Chooses the frontend.  Headless shows nothing; window and terminal pace
// the clock to wall time.
#include "../frontend.h"

#include <csignal>

#include "../machine.h"

namespace {

Frontend active{};

void frontend_on_interrupt_signal(int) { keyboard_break(); }

}  // namespace

void frontend_start(const MachineConfig& config) {
    active = Frontend{};
    if (config.display != Display::headless) std::signal(SIGINT, frontend_on_interrupt_signal);
}

void frontend_poll() {
    if (active.poll) active.poll();
}

void frontend_shutdown() {
    if (active.shutdown) active.shutdown();
    active = Frontend{};
}
