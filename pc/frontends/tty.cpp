// The controlling terminal: raw key input, the alternate screen to draw on,
// and putting everything back on every way out.
//
// While the picture is on the alternate screen, whatever the program (or
// the stand-in) writes to a standard stream that is this terminal would
// scribble over the picture and vanish with the alternate screen.  So
// those streams go to a holding file meanwhile, and what was held is
// written to the terminal, in order, once the normal screen is back.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "../machine_state.h"
#include "frontends.h"

namespace {

constexpr TtyState& tty = the_machine.frontend.tty;

// A lone ESC is the Esc key once this long has passed without more bytes.
constexpr auto TTY_ESC_WAIT = std::chrono::milliseconds(50);

constexpr char LEAVE_SCREEN[] = "\x1B[0m\x1B[?25h\x1B[?1049l";
constexpr char ENTER_SCREEN[] = "\x1B[?1049h\x1B[?25l\x1B[0m\x1B[2J";

void write_all(int fd, const char* data, size_t count) {
    while (count > 0) {
        ssize_t n = write(fd, data, count);
        if (n <= 0) return;
        data += n;
        count -= static_cast<size_t>(n);
    }
}

bool tty_foreground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

// Puts the streams back and writes out what was held; only calls that a
// signal handler may make.
void release_streams() {
    int shown_on = -1;
    for (int fd = 1; fd <= 2; ++fd) {
        if (tty.saved_stream_fd[fd] < 0) continue;
        dup2(tty.saved_stream_fd[fd], fd);
        close(tty.saved_stream_fd[fd]);
        tty.saved_stream_fd[fd] = -1;
        if (shown_on < 0) shown_on = fd;
    }
    if (tty.held_fd < 0) return;
    if (shown_on > 0 && lseek(tty.held_fd, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(tty.held_fd, buffer, sizeof buffer)) > 0) write_all(shown_on, buffer, static_cast<size_t>(n));
    }
    close(tty.held_fd);
    tty.held_fd = -1;
}

// Sends stdout and stderr, where they are this terminal, to a holding file.
void hold_streams() {
    char name[] = "/tmp/dospc-held-XXXXXX";
    tty.held_fd = mkstemp(name);
    if (tty.held_fd < 0) return;
    unlink(name);
    for (int fd = 1; fd <= 2; ++fd) {
        if (!isatty(fd)) continue;
        tty.saved_stream_fd[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (tty.saved_stream_fd[fd] >= 0) dup2(tty.held_fd, fd);
    }
}

void restore(bool from_signal) {
    if (tty.restoring) return;
    tty.restoring = 1;
    if (tty.screen_on) {
        if (!from_signal) {
            std::fflush(stdout);
            std::fflush(stderr);
        }
        write_all(tty.fd, LEAVE_SCREEN, sizeof LEAVE_SCREEN - 1);
        tty.screen_on = false;
        release_streams();
    }
    if (tty.raw) {
        tcsetattr(tty.fd, TCSADRAIN, &tty.saved);
        tty.raw = false;
    }
    if (tty.fd >= 0 && !from_signal) {
        close(tty.fd);
        tty.fd = -1;
    }
    tty.pending_count = 0;
    tty.restoring = 0;
}

// The saved settings with line editing and echo off.
bool enter_raw_mode() {
    struct termios raw = tty.saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    // Ctrl+C stays a signal (a break, even while the program is busy);
    // Ctrl+Z and Ctrl+\ are keys like any other.
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    if (tcsetattr(tty.fd, TCSANOW, &raw) != 0) return false;
    tty.raw = true;
    tty.pending_count = 0;
    return true;
}

}  // namespace

bool tty_open_input() {
    if (tty.fd < 0) tty.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty.fd < 0) return false;
    tty.stopped = 0;
    tty.continued = 0;
    // A program in the background may not change the terminal (it would be
    // stopped), nor read from it.
    if (!tty_foreground(tty.fd) || tcgetattr(tty.fd, &tty.saved) != 0 || !enter_raw_mode()) {
        close(tty.fd);
        tty.fd = -1;
        return false;
    }
    return true;
}

void tty_read_keys(std::vector<KeyEvent>& events) {
    if (!tty.raw) return;
    auto now = std::chrono::steady_clock::now();
    ssize_t n = read(tty.fd, tty.pending + tty.pending_count, sizeof tty.pending - tty.pending_count);
    if (n > 0) {
        tty.pending_count += static_cast<size_t>(n);
        tty.pending_since = now;
    }
    if (tty.pending_count == 0) return;
    bool complete = tty.pending_count == sizeof tty.pending || now - tty.pending_since >= TTY_ESC_WAIT;
    size_t used = terminal_keys_parse(tty.pending, tty.pending_count, complete, events);
    for (size_t i = used; i < tty.pending_count; ++i) tty.pending[i - used] = tty.pending[i];
    tty.pending_count -= used;
}

bool tty_enter_screen() {
    if (tty.screen_on) return true;
    if (tty.fd < 0) return false;
    std::fflush(stdout);
    std::fflush(stderr);
    hold_streams();
    write_all(tty.fd, ENTER_SCREEN, sizeof ENTER_SCREEN - 1);
    tty.screen_on = true;
    return true;
}

void tty_write(const std::string& text) {
    if (tty.fd >= 0) write_all(tty.fd, text.data(), text.size());
}

// The terminal's size in cells and in pixels (0 where it does not tell).
bool tty_window_size(struct winsize& size) {
    size = {};
    return tty.fd >= 0 && ioctl(tty.fd, TIOCGWINSZ, &size) == 0;
}

bool tty_size(int& cols, int& rows) {
    struct winsize size;
    if (!tty_window_size(size) || size.ws_col == 0 || size.ws_row == 0) return false;
    cols = size.ws_col;
    rows = size.ws_row;
    return true;
}

void tty_restore() { restore(false); }

void tty_restore_from_signal() { restore(true); }

void tty_suspend_from_signal() {
    if (tty.restoring || (!tty.raw && !tty.screen_on)) return;
    tty.stopped_on_screen = tty.screen_on;
    tty.stopped = 1;
    restore(true);
}

void tty_continued_from_signal() { tty.continued = 1; }

bool tty_suspended() { return tty.stopped != 0; }

// A continue after a stop of any kind: also after a SIGSTOP, which no
// handler sees, the shell may have put its own settings on the terminal
// meanwhile, so raw mode and the screen are set again in every case.
bool tty_resume() {
    if (!tty.continued || tty.fd < 0 || !tty_foreground(tty.fd)) return false;
    tty.continued = 0;
    bool on_screen = tty.screen_on || tty.stopped_on_screen;
    tty.stopped = 0;
    tty.stopped_on_screen = 0;
    if (!enter_raw_mode()) return false;
    if (on_screen && tty.screen_on) write_all(tty.fd, ENTER_SCREEN, sizeof ENTER_SCREEN - 1);
    else if (on_screen) tty_enter_screen();
    return true;
}

bool tty_pixel_size(int& width, int& height) {
    struct winsize size;
    if (!tty_window_size(size) || size.ws_xpixel == 0 || size.ws_ypixel == 0) return false;
    width = size.ws_xpixel;
    height = size.ws_ypixel;
    return true;
}

bool tty_query(const std::string& query, std::string& answer, int wait_ms) {
    if (!tty.raw) return false;
    write_all(tty.fd, query.data(), query.size());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    std::string bytes;
    for (;;) {
        // The answer: ESC [ then parameters and a final letter.
        size_t start = bytes.find("\x1B[");
        size_t end = start;
        while (end != std::string::npos && ++end < bytes.size() &&
               !std::isalpha(static_cast<unsigned char>(bytes[end]))) {
        }
        if (start != std::string::npos && end < bytes.size()) {
            answer = bytes.substr(start, end + 1 - start);
            bytes.erase(start, end + 1 - start);
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        struct pollfd wait {
            tty.fd, POLLIN, 0
        };
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[256];
        ssize_t n = read(tty.fd, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    // Whatever else came is keys.
    size_t keep = std::min(bytes.size(), sizeof tty.pending - tty.pending_count);
    std::copy_n(bytes.begin(), keep, tty.pending + tty.pending_count);
    tty.pending_count += keep;
    if (keep) tty.pending_since = std::chrono::steady_clock::now();
    return !answer.empty();
}
