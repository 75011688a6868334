// The web face: the screen on the page's canvas, keys from the page.  It
// stands where the window stands (frontend.cpp starts it as the window and
// gives it its frames on the virtual clock); the page (web/page.js) shows the
// picture at 4:3 with sharp pixels and hands over the keys it is given.
#include <emscripten.h>

#include <chrono>
#include <vector>

#include "../clock.h"
#include "../machine.h"
#include "frontends.h"
#include "web.h"

namespace {

struct WebFace {
    uint32_t start_serial = 0;
    bool shown_once = false;
    ScreenImage image;
    ScreenImage shown;
    std::vector<uint8_t> rgba;
};

// A program busy for longer than this between waits (a large decode) gives
// the page a turn, so the picture appears as it is drawn and keys come in.
constexpr auto WEB_BUSY_LIMIT = std::chrono::milliseconds(50);
constexpr int WEB_KEYS_AT_ONCE = 32;

WebFace face;

void web_present() {
    const ScreenImage& image = face.shown;
    face.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i) {
        face.rgba[4 * i] = image.rgb[3 * i];
        face.rgba[4 * i + 1] = image.rgb[3 * i + 1];
        face.rgba[4 * i + 2] = image.rgb[3 * i + 2];
        face.rgba[4 * i + 3] = 0xFF;
    }
    web_page_show(face.rgba.data(), image.width, image.height, image.mode_name.c_str());
}

// Like the window, the page shows the screen from the program's first mode
// change on; before it, the text screen the page started with stays.
bool web_frame() {
    if (!face.shown_once && screen_mode_serial() == face.start_serial) return false;
    if (!screen_render(face.image)) return false;
    bool changed = face.image.width != face.shown.width || face.image.height != face.shown.height ||
                   face.image.rgb != face.shown.rgb || face.image.mode_name != face.shown.mode_name;
    if (changed) {
        std::swap(face.image, face.shown);
        face.shown_once = true;
        web_present();
    }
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
    if (face.shown_once && screen_render(face.image)) {
        std::swap(face.image, face.shown);
        web_present();
    }
    face = WebFace{};
}

}  // namespace

bool window_display_named() { return true; }

bool window_start(const MachineConfig&, Frontend& frontend, std::string&) {
    face = WebFace{};
    face.start_serial = screen_mode_serial();
    frontend.poll = web_poll;
    frontend.frame = web_frame;
    frontend.shutdown = web_shutdown;
    return true;
}

// The page is the only face: there is no terminal behind it.
bool terminal_start(const MachineConfig&, Frontend&) { return false; }
