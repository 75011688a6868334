// The host under the web face: a browser tab.  The paced clock's sleep is
// the page's turn (the build unwinds the program's stack meanwhile, so its
// waits keep their form); there are no signals, no terminal to put back and
// no PNG files: snapshots are the headless machine's, screenshots the
// browser's.
#include <emscripten.h>

#include <chrono>

#include "../clock.h"
#include "../machine.h"
#include "../machine_state.h"
#include "frontends.h"
#include "web.h"

namespace {

constexpr std::chrono::steady_clock::time_point& host_turn = the_machine.frontend.frames.host_turn;

}  // namespace

void host_sleep_ns(uint64_t ns) {
    web_page_fm_flush();
    emscripten_sleep(static_cast<unsigned>(ns / 1'000'000));
    host_turn = std::chrono::steady_clock::now();
}

std::chrono::steady_clock::duration web_busy_for() { return std::chrono::steady_clock::now() - host_turn; }

void tty_restore() {}
void frontend_catch_signals() {}
void machine_at_signal_exit(void (*)()) {}

void snapshot_init(const std::string&) {}
void snapshot_take() {}
bool snapshot_write_png(const std::string&) { return false; }
bool snapshot_write_rgb(FILE*, uint32_t, uint32_t, const uint8_t*) { return false; }

void frontend_screenshot() { web_page_notice("screenshots: use the browser's own"); }
