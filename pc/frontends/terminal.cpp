// The terminal frontend: the screen drawn on the terminal's alternate
// screen from the program's first mode change on (a text screen as text,
// a picture as pixels, symbols or half blocks: terminal_graphics.cpp), keys
// from the terminal.  A program that never changes the mode keeps the normal screen,
// where its output is.
#include <chrono>

#include "../machine.h"
#include "../machine_state.h"
#include "frontends.h"

namespace {

// A terminal takes a while to draw a full frame; more than this many a
// second would only queue up.
constexpr auto TERMINAL_FRAME_INTERVAL = std::chrono::milliseconds(40);
constexpr auto TERMINAL_NOTICE_TIME = std::chrono::seconds(3);

constexpr TerminalState& terminal = the_machine.frontend.terminal;

// Back from a stop: the terminal is ours again and shows nothing of ours.
void terminal_resume() {
    if (tty_resume()) terminal.canvas.valid = false;
}

bool terminal_frame() {
    terminal_resume();
    if (tty_suspended()) return false;
    if (!terminal.drawing) {
        if (screen_mode_serial() == terminal.start_serial || !tty_enter_screen()) return false;
        terminal.drawing = true;
        terminal.canvas.valid = false;
    }
    auto now = std::chrono::steady_clock::now();
    if (terminal.canvas.valid && now - terminal.last_draw < TERMINAL_FRAME_INTERVAL) return false;
    int cols, rows;
    if (!tty_size(cols, rows)) return false;
    if (!terminal.notice.empty() && now >= terminal.notice_until) terminal.notice.clear();
    // Nothing moved on the card, in the terminal's size or in the notice:
    // what is on the terminal is still right.
    bool same_size = cols == terminal.canvas.cols && rows == terminal.canvas.rows;
    if (terminal.canvas.valid && same_size && terminal.canvas.notice == terminal.notice &&
        screen_changes() == terminal.drawn_changes)
        return false;
    terminal.drawn_changes = screen_changes();
    std::string text;
    bool is_text = screen_render_text(terminal.text);
    if (!is_text && !screen_render(terminal.image)) return false;
    // Between pixels and cells the screen is cleared: cells drawn over
    // pixels do not replace all of them.
    bool pixels = !is_text && terminal_pictures_pixels(terminal.pictures);
    if (pixels != terminal.pixels_shown) terminal.canvas.valid = false;
    terminal.canvas.notice = terminal.notice;
    if (is_text) text = terminal_draw_text(terminal.canvas, terminal.text, cols, rows);
    else text = terminal_pictures_draw(terminal.pictures, terminal.canvas, terminal.image, cols, rows);
    terminal.pixels_shown = !is_text && terminal_pictures_pixels(terminal.pictures);
    terminal.last_draw = now;
    if (text.empty()) return false;
    tty_write(text);
    return true;
}

void terminal_notice(const std::string& text) {
    terminal.notice = text;
    terminal.notice_until = std::chrono::steady_clock::now() + TERMINAL_NOTICE_TIME;
    frontend_wake();
}

void terminal_poll() {
    terminal_resume();
    std::vector<KeyEvent> events;
    tty_read_keys(events);
    for (KeyEvent& event : events) {
        // No full screen to switch to here: Alt+Enter is the program's.
        if (event.action == KeyAction::fullscreen) {
            KeyModifiers alt;
            alt.alt = true;
            event = {KeyAction::bios, bios_key_word(KEY_ENTER, alt)};
        }
        frontend_key_act(event, terminal_notice);
    }
}

void terminal_shutdown() {
    terminal_pictures_stop(terminal.pictures);
    tty_restore();
    terminal = TerminalState{};
}

}  // namespace

bool terminal_start(const MachineConfig& config, Frontend& frontend) {
    if (!tty_open_input()) return false;
    terminal = TerminalState{};
    terminal_pictures_start(terminal.pictures, config);
    terminal.start_serial = screen_mode_serial();
    frontend.poll = terminal_poll;
    frontend.frame = terminal_frame;
    frontend.shutdown = terminal_shutdown;
    return true;
}
