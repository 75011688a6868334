// The window frontend: an SDL window that shows the screen as a 4:3
// monitor would, from the program's first mode change until it ends.
//
// The picture is scaled by the program itself straight into the window's
// pixels, once per change: enlarged by whole pixels, then filtered linearly
// to the window's 4:3 area, so pixels stay sharp and even at any size
// (scale.cpp); the rest of the window is black.  With whole pixels on, the
// picture is only enlarged, each of its pixels the same block of screen
// pixels; with square pixels, it keeps the mode's own proportions.  No
// renderer stands between: a GL implementation without a graphics card
// (Mesa's software rasteriser) spent many times the cost of writing the
// window's pixels.  A frame is presented only when the picture has changed
// or the window needs it, at most once per refresh of the display, and then
// only the window's pixels that the changed picture pixels reach are scaled
// and sent: a palette animation recolours a few colour numbers, and each row
// keeps the set of colour numbers it uses, so only the rows using them are
// looked at and redrawn.
//
// Full screen is the window made borderless and laid over its display by
// the window's own moves, so it works with any window manager and without
// one.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "../machine.h"
#include "../machine_state.h"
#include "../message.h"
#include "frontends.h"
#include "sdl_library.h"

namespace {

constexpr auto WINDOW_PUMP_INTERVAL = std::chrono::milliseconds(4);
constexpr auto WINDOW_NOTICE_TIME = std::chrono::seconds(3);
// The display's refresh rate assumed when it does not say.
constexpr int WINDOW_REFRESH_HZ = 60;
// Changed rows further apart than this are sent to the display apart.
constexpr int WINDOW_CHANGE_GAP = 2;
// Beyond this many changed stretches, one rectangle around them all.
constexpr size_t WINDOW_MAX_CHANGES = 32;
// The work area assumed when the display does not say.
constexpr int WINDOW_ROOM_W = 1280, WINDOW_ROOM_H = 960;

constexpr WindowState& win = the_machine.frontend.window;
constexpr const SdlLibrary*& sdl = the_machine.frontend.window_sdl;

// Notes that pixels [first, last] of row `y` changed: joined to the stretch
// of rows above when it is near, so that the display gets a few rectangles.
void window_note_change(int y, int first, int last) {
    if (!win.changes.empty()) {
        ScreenRect& r = win.changes.back();
        if (y - (r.y + r.h) < WINDOW_CHANGE_GAP) {
            int right = std::max(r.x + r.w, last + 1);
            r.x = std::min(r.x, first);
            r.w = right - r.x;
            r.h = y + 1 - r.y;
            return;
        }
    }
    win.changes.push_back(ScreenRect{first, y, last - first + 1, 1});
}

// The changed stretches as one rectangle around them all (they run top
// to bottom).
void window_join_changes() {
    ScreenRect around = win.changes.front();
    for (const ScreenRect& r : win.changes) {
        int right = std::max(around.x + around.w, r.x + r.w);
        around.x = std::min(around.x, r.x);
        around.w = right - around.x;
    }
    around.h = win.changes.back().y + win.changes.back().h - around.y;
    win.changes.assign(1, around);
}

void colour_set_add(ColourSet& set, uint8_t colour) { set[colour >> 6] |= 1ull << (colour & 63); }

bool colour_set_has(const ColourSet& set, uint8_t colour) { return set[colour >> 6] >> (colour & 63) & 1; }

bool colour_sets_meet(const ColourSet& a, const ColourSet& b) {
    return ((a[0] & b[0]) | (a[1] & b[1]) | (a[2] & b[2]) | (a[3] & b[3])) != 0;
}

// Where row `y` of the rendered picture differs from the shown one: its
// first and last pixel whose colour number changed or whose colour
// `recoloured` holds (-1 when none), and the colour numbers it uses.  Rows
// whose colour numbers stayed are looked at only when the palette changed
// one they use, so a palette change is a few rows' work.
void window_row_change(uint32_t y, const ColourSet& recoloured, bool whole, int& first, int& last) {
    uint32_t width = win.image.width;
    const uint8_t* now = &win.image.indexes[static_cast<size_t>(y) * width];
    const uint8_t* before = whole ? now : &win.shown.indexes[static_cast<size_t>(y) * width];
    first = last = -1;
    if (!whole && std::memcmp(now, before, width) == 0) {
        // The same colour numbers: only those recoloured changed.
        if (!colour_sets_meet(win.row_colours[y], recoloured)) return;
        int x = 0, end = static_cast<int>(width) - 1;
        while (x <= end && !colour_set_has(recoloured, now[x])) ++x;
        while (end > x && !colour_set_has(recoloured, now[end])) --end;
        if (x <= end) {
            first = x;
            last = end;
        }
        return;
    }
    ColourSet used{};
    for (uint32_t x = 0; x < width; ++x) {
        colour_set_add(used, now[x]);
        if (now[x] != before[x] || colour_set_has(recoloured, now[x]) || whole) {
            if (first < 0) first = static_cast<int>(x);
            last = static_cast<int>(x);
        }
    }
    win.row_colours[y] = used;
}

// Takes the rendered picture for the shown one: its colour numbers through
// its palette into `pixels` where they differ, noting the changed pixels for
// the next present.
void window_take_picture() {
    const ScreenImage& next = win.image;
    bool whole =
        next.width != win.shown.width || next.height != win.shown.height || win.pixels.size() != next.indexes.size();
    if (whole) {
        win.pixels.assign(next.indexes.size(), 0);
        win.row_colours.assign(next.height, ColourSet{});
        win.whole_changed = true;
    }
    ColourSet recoloured{};
    for (int c = 0; c < 256; ++c)
        if (next.palette[c] != win.shown.palette[c]) colour_set_add(recoloured, static_cast<uint8_t>(c));
    for (uint32_t y = 0; y < next.height; ++y) {
        int first, last;
        window_row_change(y, recoloured, whole, first, last);
        if (first < 0) continue;
        size_t at = static_cast<size_t>(y) * next.width;
        for (int x = first; x <= last; ++x) win.pixels[at + x] = next.palette[next.indexes[at + x]];
        window_note_change(static_cast<int>(y), first, last);
    }
    if (win.changes.size() > WINDOW_MAX_CHANGES) window_join_changes();
    std::swap(win.image, win.shown);
}

// Whether the window's pixels are 0x00RRGGBB (the alpha byte ignored), so
// that the scaler writes them directly.
bool window_takes_pixels(const SDL_Surface* surface) {
    uint32_t format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// Scales the changed pixels (all of them when `whole`) into the window's
// pixels at `at`, returning the window's rectangles they cover.
std::vector<SDL_Rect> window_scale_changes(uint8_t* at, size_t pitch, const ScreenRect& fit, bool whole) {
    std::vector<SDL_Rect> areas;
    if (whole) {
        frontend_sharp_scale(win.scaler, win.pixels.data(), at, pitch);
        areas.push_back(SDL_Rect{fit.x, fit.y, fit.w, fit.h});
        return areas;
    }
    for (const ScreenRect& change : win.changes) {
        ScreenRect r = frontend_sharp_reach(win.scaler, change);
        frontend_sharp_scale_area(win.scaler, win.pixels.data(), at, pitch, r);
        if (r.w > 0 && r.h > 0) areas.push_back(SDL_Rect{fit.x + r.x, fit.y + r.y, r.w, r.h});
    }
    return areas;
}

void window_present() {
    const ScreenImage& image = win.shown;
    if (!win.window || image.width == 0) return;
    SDL_Surface* surface = sdl->GetWindowSurface(win.window);
    if (!surface) return;
    ScreenRect fit = frontend_picture_rect(surface->w, surface->h, image.width, image.height, win.shape);
    if (fit.w <= 0 || fit.h <= 0) return;
    // Black bars only when the picture's place moved; otherwise the
    // picture covers what it covered before.
    bool moved = fit.x != win.drawn.x || fit.y != win.drawn.y || fit.w != win.drawn.w || fit.h != win.drawn.h ||
                 surface->w != win.drawn_w || surface->h != win.drawn_h;
    if (moved) sdl->FillRect(surface, nullptr, 0);
    frontend_sharp_prepare(win.scaler, image.width, image.height, static_cast<uint32_t>(fit.w),
                           static_cast<uint32_t>(fit.h));
    uint8_t* at = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(fit.y) * surface->pitch +
                  static_cast<size_t>(fit.x) * surface->format->BytesPerPixel;
    std::vector<SDL_Rect> areas;
    if (window_takes_pixels(surface)) {
        areas = window_scale_changes(at, static_cast<size_t>(surface->pitch), fit,
                                     moved || win.needs_present || win.whole_changed);
    } else {
        win.staging.resize(static_cast<size_t>(fit.w) * fit.h);
        frontend_sharp_scale(win.scaler, win.pixels.data(), reinterpret_cast<uint8_t*>(win.staging.data()),
                             static_cast<size_t>(fit.w) * 4);
        sdl->ConvertPixels(fit.w, fit.h, SDL_PIXELFORMAT_RGB888, win.staging.data(), fit.w * 4, surface->format->format,
                           at, surface->pitch);
        areas.push_back(SDL_Rect{fit.x, fit.y, fit.w, fit.h});
    }
    if (moved) areas.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
    if (!areas.empty()) sdl->UpdateWindowSurfaceRects(win.window, areas.data(), static_cast<int>(areas.size()));
    win.drawn = fit;
    win.drawn_w = surface->w;
    win.drawn_h = surface->h;
    win.needs_present = false;
    win.whole_changed = false;
    win.changes.clear();
    win.last_present = std::chrono::steady_clock::now();
}

void window_update_title() {
    std::string title = frontend_program_name() + " - " + win.shown.mode_name;
    if (!win.notice.empty()) {
        if (std::chrono::steady_clock::now() < win.notice_until) title += " - " + win.notice;
        else win.notice.clear();
    }
    if (title != win.title) {
        win.title = title;
        sdl->SetWindowTitle(win.window, title.c_str());
    }
}

void window_notice(const std::string& text) {
    win.notice = text;
    win.notice_until = std::chrono::steady_clock::now() + WINDOW_NOTICE_TIME;
    if (win.window) window_update_title();
}

// The first size: the picture enlarged by the largest whole factor that
// fits the desktop's work area (the screen less panels and docks).
void window_first_size(int& w, int& h) {
    SDL_Rect room{0, 0, WINDOW_ROOM_W, WINDOW_ROOM_H};
    sdl->GetDisplayUsableBounds(0, &room);
    frontend_window_size(win.image.width, win.image.height, win.shape, room.w, room.h, w, h);
}

bool window_open() {
    int w, h;
    window_first_size(w, h);
    win.window = sdl->CreateWindow(frontend_program_name().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win.window) {
        message_line("could not open a window: %s", sdl->GetError());
        return false;
    }
    sdl->SetWindowMinimumSize(win.window, 160, 120);
    SDL_DisplayMode mode{};
    int hz = sdl->GetWindowDisplayMode(win.window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                        : WINDOW_REFRESH_HZ;
    // A little short of the period, so that a change waiting for it is not
    // put off by a whole pump interval more.
    win.refresh_period = std::chrono::nanoseconds(1'000'000'000 / hz) - WINDOW_PUMP_INTERVAL / 2;
    sdl->StopTextInput();
    return true;
}

bool window_frame() {
    if (!win.window) {
        if (win.no_window || screen_mode_serial() == win.start_serial || !screen_render_indexes(win.image))
            return false;
        if (!window_open()) {
            win.no_window = true;
            return false;
        }
    } else if (screen_changes() == win.shown_changes) {
        if (win.needs_present) window_present();
        return false;
    } else if (std::chrono::steady_clock::now() - win.last_present < win.refresh_period) {
        // The display could not show it yet: the latest picture goes at
        // its next refresh (window_poll), whatever changes until then.
        win.frame_waiting = true;
        return true;
    } else if (!screen_render_indexes(win.image)) {
        return false;
    }
    win.frame_waiting = false;
    win.shown_changes = screen_changes();
    window_take_picture();
    window_update_title();
    window_present();
    return true;
}

void window_toggle_fullscreen() {
    if (!win.fullscreen) {
        SDL_Rect display;
        int index = std::max(sdl->GetWindowDisplayIndex(win.window), 0);
        if (sdl->GetDisplayBounds(index, &display) != 0) return;
        sdl->GetWindowPosition(win.window, &win.windowed.x, &win.windowed.y);
        sdl->GetWindowSize(win.window, &win.windowed.w, &win.windowed.h);
        sdl->SetWindowBordered(win.window, SDL_FALSE);
        sdl->SetWindowPosition(win.window, display.x, display.y);
        sdl->SetWindowSize(win.window, display.w, display.h);
        sdl->RaiseWindow(win.window);
    } else {
        sdl->SetWindowBordered(win.window, SDL_TRUE);
        sdl->SetWindowSize(win.window, win.windowed.w, win.windowed.h);
        sdl->SetWindowPosition(win.window, win.windowed.x, win.windowed.y);
    }
    win.fullscreen = !win.fullscreen;
    win.needs_present = true;
}

void window_toggle_shape(bool PictureShape::*choice, const char* on, const char* off) {
    win.shape.*choice = !(win.shape.*choice);
    window_notice(win.shape.*choice ? on : off);
    win.needs_present = true;
}

// The keys the window keeps beyond those every frontend keeps.
void window_key_act(const KeyEvent& event, bool repeat) {
    if (frontend_key_act(event, window_notice) || repeat) return;
    switch (event.action) {
    case KeyAction::fullscreen: window_toggle_fullscreen(); break;
    case KeyAction::whole_pixels:
        window_toggle_shape(&PictureShape::whole_pixels, "whole pixels", "pixels filtered to fill");
        break;
    case KeyAction::square_pixels:
        window_toggle_shape(&PictureShape::square_pixels, "square pixels", "4:3 as a monitor shows it");
        break;
    default: break;
    }
}

void window_key_down(const SDL_KeyboardEvent& key) {
    uint16_t pc_key = window_key_from_scancode(key.keysym.scancode);
    KeyModifiers modifiers = window_modifiers(key.keysym.mod);
    // Alt with the keypad's digits types a character by its code, given
    // when Alt is let go.
    int digit = bios_keypad_digit(pc_key);
    if (modifiers.alt && !modifiers.ctrl && digit >= 0) {
        win.alt_code = (std::max(win.alt_code, 0) * 10 + digit) % 1000;
        return;
    }
    window_key_act(window_key_event(key.keysym.scancode, key.keysym.mod), key.repeat);
}

void window_key_up(const SDL_KeyboardEvent& key) {
    uint16_t pc_key = window_key_from_scancode(key.keysym.scancode);
    if ((pc_key & 0xFF) == KEY_ALT && win.alt_code >= 0) {
        bios_key_push(static_cast<uint16_t>(win.alt_code & 0xFF));
        win.alt_code = -1;
    }
}

void window_poll() {
    if (win.tty_keys) {
        std::vector<KeyEvent> events;
        tty_read_keys(events);
        for (const KeyEvent& event : events) window_key_act(event, false);
    }
    if (!win.window) return;
    if (win.frame_waiting) window_frame();
    // The machine asks at every wait point, often thousands of times a
    // second; the display's events are fetched a few hundred times at most.
    auto now = std::chrono::steady_clock::now();
    if (now - win.last_pump < WINDOW_PUMP_INTERVAL) return;
    win.last_pump = now;
    sdl->PumpEvents();
    SDL_Event event;
    while (sdl->PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (event.type) {
        case SDL_QUIT: keyboard_break(); break;
        case SDL_KEYDOWN: window_key_down(event.key); break;
        case SDL_KEYUP: window_key_up(event.key); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) keyboard_break();
            else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                     event.window.event == SDL_WINDOWEVENT_EXPOSED)
                win.needs_present = true;
            break;
        default: break;
        }
    }
    if (!win.notice.empty()) window_update_title();
    if (win.needs_present) window_present();
}

void window_shutdown() {
    if (win.window) sdl->DestroyWindow(win.window);
    sdl->QuitSubSystem(SDL_INIT_VIDEO);
    tty_restore();
    win = WindowState{};
}

}  // namespace

bool window_display_named() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

bool window_start(const MachineConfig&, Frontend& frontend, std::string& why) {
    if (!window_display_named()) {
        why = "no display to open it on: DISPLAY and WAYLAND_DISPLAY are not set";
        return false;
    }
    // Without SDL2, sdl_library has said so, naming what to install.
    sdl = sdl_library();
    if (!sdl) return false;
    // The frontend handles SIGINT and SIGTERM itself (a break); frames
    // come on the virtual clock, and the window holds a change back only
    // until the display's next refresh.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's own pixels, not a renderer's texture behind them (see
    // the top of this file).
    sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = sdl->GetError();
        return false;
    }
    win = WindowState{};
    win.start_serial = screen_mode_serial();
    // Until a window opens, and beside it, keys typed in the terminal that
    // started the program count too.
    win.tty_keys = tty_open_input();
    frontend.poll = window_poll;
    frontend.frame = window_frame;
    frontend.shutdown = window_shutdown;
    return true;
}
