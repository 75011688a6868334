// The window frontend: an SDL window that shows the screen as a 4:3
// monitor would, from the program's first mode change until it ends.
//
// The picture is enlarged by whole pixels into a texture, then filtered
// linearly down to the window's 4:3 area, so pixels stay sharp and even at any
// size; the rest of the window is black.  A frame is presented only when
// the picture has changed or the window needs it.
#include <algorithm>
#include <chrono>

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
    std::string title;
    bool fullscreen = false;
    bool needs_present = false;
    int alt_code = -1;                   // Alt+keypad digits typed so far
    bool tty_keys = false;               // keys also come from the terminal
    bool no_window = false;              // opening one failed: do not retry
    std::chrono::steady_clock::time_point last_pump;
};

constexpr auto WINDOW_PUMP_INTERVAL = std::chrono::milliseconds(4);

WindowState win;
const SdlLibrary* sdl = nullptr;  // set while the frontend runs

void window_destroy_textures() {
    if (win.picture) sdl->DestroyTexture(win.picture);
    if (win.enlarged) sdl->DestroyTexture(win.enlarged);
    win.picture = win.enlarged = nullptr;
    win.picture_w = win.picture_h = win.enlarged_w = win.enlarged_h = 0;
}

SDL_Texture* window_texture(int access, int w, int h, SDL_ScaleMode scale) {
    SDL_Texture* t = sdl->CreateTexture(win.renderer, SDL_PIXELFORMAT_RGB24, access, w, h);
    if (t) sdl->SetTextureScaleMode(t, scale);
    return t;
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
    sdl->UpdateTexture(win.picture, nullptr, image.rgb.data(), w * 3);
    int out_w = 0, out_h = 0;
    sdl->GetRendererOutputSize(win.renderer, &out_w, &out_h);
    ScreenRect fit = frontend_fit_4_3(out_w, out_h);
    SDL_Rect area{fit.x, fit.y, fit.w, fit.h};
    SDL_Texture* source = win.picture;
    int ew = w * static_cast<int>(frontend_whole_factor(w, std::max(fit.w, 1)));
    int eh = h * static_cast<int>(frontend_whole_factor(h, std::max(fit.h, 1)));
    if (sdl->RenderTargetSupported(win.renderer)) {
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
    sdl->SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    sdl->RenderClear(win.renderer);
    sdl->RenderCopy(win.renderer, source, nullptr, &area);
    sdl->RenderPresent(win.renderer);
    win.needs_present = false;
}

void window_update_title() {
    std::string title = frontend_program_name() + " - " + win.shown.mode_name;
    if (title != win.title) {
        win.title = title;
        sdl->SetWindowTitle(win.window, title.c_str());
    }
}

// The first size: the mode's 4:3 picture enlarged by the largest whole
// factor that fits the desktop with room to spare.
void window_first_size(int& w, int& h) {
    uint32_t aw, ah;
    frontend_aspect_size(win.image.width, win.image.height, aw, ah);
    SDL_DisplayMode desktop;
    int room_w = 1280, room_h = 960;
    if (sdl->GetDesktopDisplayMode(0, &desktop) == 0) {
        room_w = desktop.w * 9 / 10;
        room_h = desktop.h * 9 / 10;
    }
    int k = std::min(room_w / static_cast<int>(aw), room_h / static_cast<int>(ah));
    if (k >= 1) {
        w = static_cast<int>(aw) * k;
        h = static_cast<int>(ah) * k;
    } else {
        ScreenRect fit = frontend_fit_4_3(room_w, room_h);
        w = fit.w;
        h = fit.h;
    }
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
    } else if (!screen_render(win.image)) {
        return false;
    }
    bool changed = win.image.width != win.shown.width || win.image.height != win.shown.height ||
                   win.image.rgb != win.shown.rgb || win.image.mode_name != win.shown.mode_name;
    if (changed) {
        std::swap(win.image, win.shown);
        window_update_title();
        win.needs_present = true;
    }
    if (win.needs_present) window_present();
    return changed;
}

void window_toggle_fullscreen() {
    win.fullscreen = !win.fullscreen;
    sdl->SetWindowFullscreen(win.window, win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    win.needs_present = true;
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
    KeyEvent event = window_key_event(key.keysym.scancode, key.keysym.mod);
    if (!frontend_key_act(event) && event.action == KeyAction::fullscreen && !key.repeat) window_toggle_fullscreen();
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
        for (const KeyEvent& event : events) frontend_key_act(event);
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

bool window_start(const MachineConfig&, Frontend& frontend) {
    sdl = sdl_library();
    if (!sdl) return false;
    // The frontend handles SIGINT and SIGTERM itself (a break); presents
    // are paced by the virtual clock, not by the display's refresh.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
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
