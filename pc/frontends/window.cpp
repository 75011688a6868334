// The window frontend: an SDL window that shows the screen as a 4:3
// monitor would, from the program's first mode change until it ends.
//
// The picture goes once per change into a texture at the mode's own size,
// in the window's own pixel format.  Where the window's 4:3 area is a whole
// multiple of it, one scaled copy puts it there; otherwise it is enlarged by
// whole pixels into a second texture, then filtered linearly down to the
// area, so pixels stay sharp and even at any size.  The rest of the window
// is black.  With whole pixels on, the picture is only enlarged, each of its
// pixels the same block of screen pixels; with square pixels, it keeps the
// mode's own proportions.  Drawing is SDL's software renderer on the
// window's own pixels: a palette animation costs the same on any machine,
// where a GL implementation without a graphics card (Mesa's software
// rasteriser) spent many times that.  A frame is presented only when the
// picture has changed or the window needs it.
//
// Full screen is the window made borderless and laid over its display by
// the window's own moves, so it works with any window manager and without
// one.
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "../machine.h"
#include "frontends.h"
#include "sdl_library.h"

namespace {

struct WindowState {
    uint32_t start_serial = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;      // the screen at the mode's own size
    SDL_Texture* enlarged = nullptr;     // whole-pixel enlargement of it
    int picture_w = 0, picture_h = 0;
    int enlarged_w = 0, enlarged_h = 0;
    ScreenImage image;                   // the last picture rendered
    ScreenImage shown;                   // the picture in the window
    std::vector<uint32_t> pixels;        // `shown` in the texture's format
    uint64_t shown_changes = 0;          // the card's change count when it was rendered
    std::string title;
    std::string notice;                  // shown in the title for a moment
    std::chrono::steady_clock::time_point notice_until;
    PictureShape shape;
    bool fullscreen = false;
    SDL_Rect windowed{};                 // where the window was before full screen
    bool needs_present = false;
    int alt_code = -1;                   // Alt+keypad digits typed so far
    bool tty_keys = false;               // keys also come from the terminal
    bool no_window = false;              // opening one failed: do not retry
    std::chrono::steady_clock::time_point last_pump;
};

constexpr auto WINDOW_PUMP_INTERVAL = std::chrono::milliseconds(4);
constexpr auto WINDOW_NOTICE_TIME = std::chrono::seconds(3);
// The work area assumed when the display does not say.
constexpr int WINDOW_ROOM_W = 1280, WINDOW_ROOM_H = 960;

WindowState win;
const SdlLibrary* sdl = nullptr;  // set while the frontend runs

void window_destroy_textures() {
    if (win.picture) sdl->DestroyTexture(win.picture);
    if (win.enlarged) sdl->DestroyTexture(win.enlarged);
    win.picture = win.enlarged = nullptr;
    win.picture_w = win.picture_h = win.enlarged_w = win.enlarged_h = 0;
}

// Textures hold 32-bit pixels (0x00RRGGBB), the window's own format, so
// that the copies convert nothing.
SDL_Texture* window_texture(int access, int w, int h, SDL_ScaleMode scale) {
    SDL_Texture* t = sdl->CreateTexture(win.renderer, SDL_PIXELFORMAT_RGB888, access, w, h);
    if (t) sdl->SetTextureScaleMode(t, scale);
    return t;
}

// The shown picture in the textures' format.
void window_convert_shown() {
    const std::vector<uint8_t>& rgb = win.shown.rgb;
    win.pixels.resize(rgb.size() / 3);
    for (size_t i = 0; i < win.pixels.size(); ++i)
        win.pixels[i] = static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
}

void window_present() {
    const ScreenImage& image = win.shown;
    if (!win.renderer || image.width == 0) return;
    int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    if (!win.picture || win.picture_w != w || win.picture_h != h) {
        if (win.picture) sdl->DestroyTexture(win.picture);
        win.picture = window_texture(SDL_TEXTUREACCESS_STREAMING, w, h, SDL_ScaleModeNearest);
        win.picture_w = w;
        win.picture_h = h;
    }
    if (!win.picture) return;
    sdl->UpdateTexture(win.picture, nullptr, win.pixels.data(), w * 4);
    int out_w = 0, out_h = 0;
    sdl->GetRendererOutputSize(win.renderer, &out_w, &out_h);
    ScreenRect fit = frontend_picture_rect(out_w, out_h, image.width, image.height, win.shape);
    SDL_Rect area{fit.x, fit.y, fit.w, fit.h};
    SDL_Texture* source = win.picture;
    // A whole multiple needs no filtering: the nearest pixel is exact.
    bool whole = fit.w % w == 0 && fit.h % h == 0;
    int ew = w * static_cast<int>(frontend_whole_factor(w, std::max(fit.w, 1)));
    int eh = h * static_cast<int>(frontend_whole_factor(h, std::max(fit.h, 1)));
    if (!whole && sdl->RenderTargetSupported(win.renderer)) {
        if (!win.enlarged || win.enlarged_w != ew || win.enlarged_h != eh) {
            if (win.enlarged) sdl->DestroyTexture(win.enlarged);
            win.enlarged = window_texture(SDL_TEXTUREACCESS_TARGET, ew, eh, SDL_ScaleModeLinear);
            win.enlarged_w = ew;
            win.enlarged_h = eh;
        }
        if (win.enlarged && sdl->SetRenderTarget(win.renderer, win.enlarged) == 0) {
            sdl->RenderCopy(win.renderer, win.picture, nullptr, nullptr);
            sdl->SetRenderTarget(win.renderer, nullptr);
            source = win.enlarged;
        }
    }
    // Black bars only where the picture leaves room; the copy covers the rest.
    if (fit.w != out_w || fit.h != out_h) {
        sdl->SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
        sdl->RenderClear(win.renderer);
    }
    sdl->RenderCopy(win.renderer, source, nullptr, &area);
    sdl->RenderPresent(win.renderer);
    win.needs_present = false;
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
    win.window = sdl->CreateWindow(frontend_program_name().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win.window) {
        machine_message("could not open a window: %s", sdl->GetError());
        return false;
    }
    sdl->SetWindowMinimumSize(win.window, 160, 120);
    win.renderer = sdl->CreateRenderer(win.window, -1, 0);
    if (!win.renderer) {
        machine_message("could not draw in the window: %s", sdl->GetError());
        sdl->DestroyWindow(win.window);
        win.window = nullptr;
        return false;
    }
    sdl->StopTextInput();
    return true;
}

bool window_frame() {
    if (!win.window) {
        if (win.no_window || screen_mode_serial() == win.start_serial || !screen_render(win.image)) return false;
        if (!window_open()) {
            win.no_window = true;
            return false;
        }
    } else if (screen_changes() == win.shown_changes) {
        if (win.needs_present) window_present();
        return false;
    } else if (!screen_render(win.image)) {
        return false;
    }
    win.shown_changes = screen_changes();
    std::swap(win.image, win.shown);
    window_convert_shown();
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
    if (frontend_key_act(event) || repeat) return;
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
    window_destroy_textures();
    if (win.renderer) sdl->DestroyRenderer(win.renderer);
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
    // The frontend handles SIGINT and SIGTERM itself (a break); presents
    // are paced by the virtual clock, not by the display's refresh.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Software drawing onto the window's own pixels (see the top of this
    // file); SDL_RENDER_DRIVER in the environment still chooses another.
    sdl->SetHint(SDL_HINT_RENDER_DRIVER, "software");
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
    frontend.notice = window_notice;
    return true;
}
