// The frontends' state, held by the machine record: the frames on the
// virtual clock (frames.cpp), the frontend chosen (frontend.cpp), the window
// (window.cpp), the terminal's drawing (terminal.cpp), the controlling
// terminal (tty.cpp), the signals (signals.cpp) and SDL2 (sdl_library.cpp).
// A frontend's start sets its own record afresh; the terminal's settings,
// the signals and SDL2 belong to the process and outlive a boot.
#pragma once

#include <termios.h>
#include <time.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../clock.h"
#include "frontends.h"

struct SDL_Window;
struct SdlLibrary;

struct FrameClock {
    bool on = false;
    bool (*show)() = nullptr;
    uint64_t due = CLOCK_NEVER;
    std::chrono::steady_clock::time_point last_wall;
    int unchanged = 0;  // frames since the picture last changed
    // When the host last had a turn: in a page, the browser, at each sleep.
    std::chrono::steady_clock::time_point host_turn;
};

// A window's place and size on the desktop.
struct WindowPlace {
    int x = 0, y = 0, w = 0, h = 0;
};

// A set of colour numbers, one bit each.
using ColourSet = std::array<uint64_t, 4>;

struct WindowState {
    uint32_t start_serial = 0;
    SDL_Window* window = nullptr;
    SharpScaler scaler;                  // the picture to the window's area
    ScreenRect drawn{};                  // where the picture was last drawn
    int drawn_w = 0, drawn_h = 0;        // the window's size then
    ScreenImage image;                   // the last picture rendered
    ScreenImage shown;                   // the picture in the window
    std::vector<uint32_t> pixels;        // `shown` as 0x00RRGGBB
    std::vector<ColourSet> row_colours;  // the colour numbers each row of `shown` uses
    std::vector<ScreenRect> changes;     // the pixels that changed since the last present
    bool whole_changed = false;          // all of them did
    std::vector<uint32_t> staging;       // scaled, for a window of another format
    uint64_t shown_changes = 0;          // the card's change count when it was rendered
    std::string title;
    std::string notice;  // shown in the title for a moment
    std::chrono::steady_clock::time_point notice_until;
    PictureShape shape;
    bool fullscreen = false;
    WindowPlace windowed;        // where the window was before full screen
    bool needs_present = false;  // the whole window is to be shown again
    bool frame_waiting = false;  // a change waits for the display's next refresh
    std::chrono::steady_clock::time_point last_present;
    std::chrono::nanoseconds refresh_period{};
    int alt_code = -1;       // Alt+keypad digits typed so far
    bool tty_keys = false;   // keys also come from the terminal
    bool no_window = false;  // opening one failed: do not retry
    std::chrono::steady_clock::time_point last_pump;
};

struct TerminalState {
    uint32_t start_serial = 0;
    bool drawing = false;
    TerminalCanvas canvas;
    ScreenImage image;
    ScreenText text;
    TerminalPictures pictures;
    bool pixels_shown = false;  // the screen holds pixels, not only cells
    std::string notice;
    std::chrono::steady_clock::time_point notice_until;
    uint64_t drawn_changes = 0;  // the card's change count when last drawn
    std::chrono::steady_clock::time_point last_draw;
};

// The controlling terminal.  The signal handlers read and write the
// sig_atomic_t members.
struct TtyState {
    int fd = -1;
    bool raw = false;
    struct termios saved {};
    bool screen_on = false;
    int held_fd = -1;
    int saved_stream_fd[3] = {-1, -1, -1};  // the original stdout and stderr, by number
    volatile std::sig_atomic_t restoring = 0;
    // A stop gave the terminal back; whether the alternate screen was on
    // then; a continue has come since.
    volatile std::sig_atomic_t stopped = 0;
    volatile std::sig_atomic_t stopped_on_screen = 0;
    volatile std::sig_atomic_t continued = 0;
    // Bytes of a key sequence that has not finished yet, and when the last came.
    uint8_t pending[64] = {};
    size_t pending_count = 0;
    std::chrono::steady_clock::time_point pending_since;
};

struct SignalState {
    volatile std::sig_atomic_t break_signals = 0;
    // Fires once after a break signal, as a SIGALRM that a timer sent (told
    // apart from a SIGALRM someone else sent by its code).
    timer_t break_timer{};
    bool break_timer_made = false;
};

enum class SdlLoad { untried, open, missing };

// SDL2's functions once looked up; the type is complete only in
// sdl_library.cpp and machine_state.cpp.
struct SdlState {
    SdlLoad load = SdlLoad::untried;
    std::unique_ptr<SdlLibrary> functions;
};

struct FrontendState {
    Frontend active{};
    bool restore_at_exit_registered = false;
    FrameClock frames;
    WindowState window;
    const SdlLibrary* window_sdl = nullptr;  // set while the window runs
    TerminalState terminal;
    TtyState tty;
    SignalState signals;
    SdlState sdl;
};
