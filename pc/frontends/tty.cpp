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

#include "frontends.h"

namespace {

int tty_fd = -1;
bool tty_raw = false;
struct termios tty_saved;
bool screen_on = false;
int held_fd = -1;
int saved_stream_fd[3] = {-1, -1, -1};   // the original stdout and stderr, by number
volatile std::sig_atomic_t tty_restoring = 0;
// A stop gave the terminal back; whether the alternate screen was on then;
// a continue has come since.
volatile std::sig_atomic_t tty_stopped = 0;
volatile std::sig_atomic_t tty_stopped_on_screen = 0;
volatile std::sig_atomic_t tty_continued = 0;

// Bytes of a key sequence that has not finished yet, and when the last came.
uint8_t pending[64];
size_t pending_count = 0;
std::chrono::steady_clock::time_point pending_since;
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
        if (saved_stream_fd[fd] < 0) continue;
        dup2(saved_stream_fd[fd], fd);
        close(saved_stream_fd[fd]);
        saved_stream_fd[fd] = -1;
        if (shown_on < 0) shown_on = fd;
    }
    if (held_fd < 0) return;
    if (shown_on > 0 && lseek(held_fd, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(held_fd, buffer, sizeof buffer)) > 0) write_all(shown_on, buffer, static_cast<size_t>(n));
    }
    close(held_fd);
    held_fd = -1;
}

// Sends stdout and stderr, where they are this terminal, to a holding file.
void hold_streams() {
    char name[] = "/tmp/dospc-held-XXXXXX";
    held_fd = mkstemp(name);
    if (held_fd < 0) return;
    unlink(name);
    for (int fd = 1; fd <= 2; ++fd) {
        if (!isatty(fd)) continue;
        saved_stream_fd[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (saved_stream_fd[fd] >= 0) dup2(held_fd, fd);
    }
}

void restore(bool from_signal) {
    if (tty_restoring) return;
    tty_restoring = 1;
    if (screen_on) {
        if (!from_signal) {
            std::fflush(stdout);
            std::fflush(stderr);
        }
        write_all(tty_fd, LEAVE_SCREEN, sizeof LEAVE_SCREEN - 1);
        screen_on = false;
        release_streams();
    }
    if (tty_raw) {
        tcsetattr(tty_fd, TCSADRAIN, &tty_saved);
        tty_raw = false;
    }
    if (tty_fd >= 0 && !from_signal) {
        close(tty_fd);
        tty_fd = -1;
    }
    pending_count = 0;
    tty_restoring = 0;
}

// The saved settings with line editing and echo off.
bool enter_raw_mode() {
    struct termios raw = tty_saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    // Ctrl+C stays a signal (a break, even while the program is busy);
    // Ctrl+Z and Ctrl+\ are keys like any other.
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    if (tcsetattr(tty_fd, TCSANOW, &raw) != 0) return false;
    tty_raw = true;
    pending_count = 0;
    return true;
}

}  // namespace

bool tty_open_input() {
    if (tty_fd < 0) tty_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty_fd < 0) return false;
    tty_stopped = 0;
    tty_continued = 0;
    // A program in the background may not change the terminal (it would be
    // stopped), nor read from it.
    if (!tty_foreground(tty_fd) || tcgetattr(tty_fd, &tty_saved) != 0 || !enter_raw_mode()) {
        close(tty_fd);
        tty_fd = -1;
        return false;
    }
    return true;
}

void tty_read_keys(std::vector<KeyEvent>& events) {
    if (!tty_raw) return;
    auto now = std::chrono::steady_clock::now();
    ssize_t n = read(tty_fd, pending + pending_count, sizeof pending - pending_count);
    if (n > 0) {
        pending_count += static_cast<size_t>(n);
        pending_since = now;
    }
    if (pending_count == 0) return;
    bool complete = pending_count == sizeof pending || now - pending_since >= TTY_ESC_WAIT;
    size_t used = terminal_keys_parse(pending, pending_count, complete, events);
    for (size_t i = used; i < pending_count; ++i) pending[i - used] = pending[i];
    pending_count -= used;
}

bool tty_enter_screen() {
    if (screen_on) return true;
    if (tty_fd < 0) return false;
    std::fflush(stdout);
    std::fflush(stderr);
    hold_streams();
    write_all(tty_fd, ENTER_SCREEN, sizeof ENTER_SCREEN - 1);
    screen_on = true;
    return true;
}

bool tty_screen_active() { return screen_on; }

void tty_write(const std::string& text) {
    if (tty_fd >= 0) write_all(tty_fd, text.data(), text.size());
}

// The terminal's size in cells and in pixels (0 where it does not tell).
bool tty_window_size(struct winsize& size) {
    size = {};
    return tty_fd >= 0 && ioctl(tty_fd, TIOCGWINSZ, &size) == 0;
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
    if (tty_restoring || (!tty_raw && !screen_on)) return;
    tty_stopped_on_screen = screen_on;
    tty_stopped = 1;
    restore(true);
}

void tty_continued_from_signal() { tty_continued = 1; }

bool tty_suspended() { return tty_stopped != 0; }

// A continue after a stop of any kind: also after a SIGSTOP, which no
// handler sees, the shell may have put its own settings on the terminal
// meanwhile, so raw mode and the screen are set again in every case.
bool tty_resume() {
    if (!tty_continued || tty_fd < 0 || !tty_foreground(tty_fd)) return false;
    tty_continued = 0;
    bool on_screen = screen_on || tty_stopped_on_screen;
    tty_stopped = 0;
    tty_stopped_on_screen = 0;
    if (!enter_raw_mode()) return false;
    if (on_screen && screen_on) write_all(tty_fd, ENTER_SCREEN, sizeof ENTER_SCREEN - 1);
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
    if (!tty_raw) return false;
    write_all(tty_fd, query.data(), query.size());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    std::string bytes;
    for (;;) {
        // The answer: ESC [ then parameters and a final letter.
        size_t start = bytes.find("\x1B[");
        size_t end = start;
        while (end != std::string::npos && ++end < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes[end]))) {}
        if (start != std::string::npos && end < bytes.size()) {
            answer = bytes.substr(start, end + 1 - start);
            bytes.erase(start, end + 1 - start);
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        struct pollfd wait{tty_fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[256];
        ssize_t n = read(tty_fd, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    // Whatever else came is keys.
    size_t keep = std::min(bytes.size(), sizeof pending - pending_count);
    std::copy_n(bytes.begin(), keep, pending + pending_count);
    pending_count += keep;
    if (keep) pending_since = std::chrono::steady_clock::now();
    return !answer.empty();
}
