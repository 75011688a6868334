// The web face: the screen on the page's canvas, keys from the page.  It
// stands where the window stands (frontend.cpp starts it as the window and
// gives it its frames on the virtual clock); the page (web/page.js) shows the
// picture at 4:3 with sharp pixels and hands over the keys it is given.
#include <emscripten.h>

#include <chrono>
#include <vector>

#include "../clock.h"
#include "../machine.h"
#include "../machine_state.h"
#include "frontends.h"
#include "web.h"

namespace {

// A program busy for longer than this between waits (a large decode) gives
// the page a turn, so the picture appears as it is drawn and keys come in.
constexpr auto WEB_BUSY_LIMIT = std::chrono::milliseconds(50);
constexpr int WEB_KEYS_AT_ONCE = 32;

// The page stands where the window stands, so it keeps the window's record:
// the picture shown and its pixels as the canvas takes them (bytes R, G, B,
// A in memory order).
constexpr WindowState& face = the_machine.frontend.window;

bool web_shown_once() { return face.shown.width != 0; }

void web_present() {
    const ScreenImage& image = face.shown;
    size_t count = static_cast<size_t>(image.width) * image.height;
    face.pixels.resize(count);
    for (size_t i = 0; i < count; ++i)
        face.pixels[i] = image.rgb[3 * i] | image.rgb[3 * i + 1] << 8 | image.rgb[3 * i + 2] << 16 | 0xFFu << 24;
    web_page_show(reinterpret_cast<const uint8_t*>(face.pixels.data()), image.width, image.height,
                  image.mode_name.c_str());
}

// Renders and shows the screen; false when it cannot be rendered.
bool web_show_screen() {
    uint64_t changes = screen_changes();
    if (!screen_render(face.shown)) return false;
    face.shown_changes = changes;
    web_present();
    return true;
}

// Like the window, the page shows the screen from the program's first mode
// change on; before it, the text screen the page started with stays.  The
// card's change count tells whether there is anything new to show.
bool web_frame() {
    bool changed = false;
    if (web_shown_once() || screen_mode_serial() != face.start_serial)
        changed = screen_changes() != face.shown_changes && web_show_screen();
    if (web_busy_for() > WEB_BUSY_LIMIT) host_sleep_ns(0);
    return changed;
}

void web_notice(const std::string& text) { web_page_notice(text.c_str()); }

void web_poll() {
    int32_t keys[WEB_KEYS_AT_ONCE];
    int count = web_page_take_keys(keys, WEB_KEYS_AT_ONCE);
    for (int i = 0; i < count; ++i) {
        KeyModifiers modifiers;
        uint32_t bits = static_cast<uint32_t>(keys[i]) >> 16;
        modifiers.shift = bits & WEB_KEY_SHIFT;
        modifiers.ctrl = bits & WEB_KEY_CTRL;
        modifiers.alt = bits & WEB_KEY_ALT;
        modifiers.caps_lock = bits & WEB_KEY_CAPS_LOCK;
        modifiers.num_lock = bits & WEB_KEY_NUM_LOCK;
        // Full screen and the pixel shapes are the browser's own business.
        frontend_key_act(frontend_key(static_cast<uint16_t>(keys[i] & 0xFFFF), modifiers), web_notice);
    }
}

// The program has ended: the page keeps its last screen.
void web_shutdown() {
    if (web_shown_once()) web_show_screen();
    face = WindowState{};
}

}  // namespace

bool window_display_named() { return true; }

bool window_start(const MachineConfig&, Frontend& frontend, std::string&) {
    face = WindowState{};
    face.start_serial = screen_mode_serial();
    frontend.poll = web_poll;
    frontend.frame = web_frame;
    frontend.shutdown = web_shutdown;
    return true;
}

// The page is the only face: there is no terminal behind it.
bool terminal_start(const MachineConfig&, Frontend&) { return false; }
