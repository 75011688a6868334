// Signals as a shell and a user send them: the picture program run on a
// pseudo-terminal (its controlling terminal, in the foreground, as a shell
// starts it) or headless, signalled, and the terminal's settings and the
// program's status looked at afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"

namespace {

constexpr char ENTER_SCREEN[] = "\x1B[?1049h";
constexpr char LEAVE_SCREEN[] = "\x1B[?1049l";
// Long enough for any machine to get there; only a fault waits this long.
constexpr auto PATIENCE = std::chrono::seconds(20);

std::string picture_program() { return test_build_dir() + "/tests/frontends/frontend_picture"; }

struct ProgramRun {
    pid_t pid = -1;       // the process we wait for (on a terminal, its shell)
    pid_t program = -1;   // the program itself, which is signalled
    int master = -1;      // the terminal's other end: what the program drew, what we type
    int slave = -1;       // held open to read the terminal's settings
    int out = -1;         // standard output, when it is a pipe
    std::string screen;   // everything the program sent to the terminal
    std::string printed;  // everything it printed on a standard output pipe
};

[[noreturn]] void exec_picture_program(bool on_terminal, const std::vector<std::string>& args) {
    signal(SIGPIPE, SIG_DFL);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("DOSPC_DISPLAY", on_terminal ? "terminal" : "headless", 1);
    setenv("DOSPC_SOUND", "off", 1);
    // Half blocks: the drawing these tests wait for, whatever libraries are installed.
    setenv("DOSPC_TERMINAL_GRAPHICS", "halfblocks", 1);
    std::vector<char*> argv;
    std::string program = picture_program();
    argv.push_back(program.data());
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// On a terminal the program runs as a shell runs a job: a stand-in shell
// leads a new session with the pseudo-terminal as its controlling terminal
// and starts the program in a process group of its own in the foreground
// (a stop only stops a process group that has a parent in its session).
// The shell ends with the program's status, or 128 + the signal.
[[noreturn]] void be_the_shell(int slave, int out_fd, int report_fd, const std::vector<std::string>& args) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(out_fd >= 0 ? out_fd : slave, 1);
    dup2(slave, 2);
    pid_t program = fork();
    if (program == 0) {
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(slave, getpid());
        signal(SIGTTOU, SIG_DFL);
        exec_picture_program(true, args);
    }
    setpgid(program, program);
    ssize_t reported = write(report_fd, &program, sizeof program);
    (void)reported;
    int wstatus = 0;
    while (waitpid(program, &wstatus, 0) != program) {
    }
    _exit(WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus));
}

// Starts the picture program, on a terminal (standard output the terminal
// or `out_fd`) or headless (standard output a pipe).
ProgramRun start(bool on_terminal, const std::vector<std::string>& args, int out_fd = -1) {
    ProgramRun run;
    int out_pipe[2] = {-1, -1};
    int report[2] = {-1, -1};
    if (on_terminal) {
        struct winsize size {};
        size.ws_row = 40;
        size.ws_col = 100;
        EXPECT_EQ(openpty(&run.master, &run.slave, nullptr, nullptr, &size), 0);
        EXPECT_EQ(pipe(report), 0);
    } else {
        EXPECT_EQ(pipe(out_pipe), 0);
    }
    run.pid = fork();
    if (run.pid == 0) {
        if (on_terminal) be_the_shell(run.slave, out_fd, report[1], args);
        dup2(out_pipe[1], 1);
        exec_picture_program(false, args);
    }
    if (on_terminal) {
        close(report[1]);
        EXPECT_EQ(read(report[0], &run.program, sizeof run.program), static_cast<ssize_t>(sizeof run.program));
        close(report[0]);
    } else {
        close(out_pipe[1]);
        run.out = out_pipe[0];
        run.program = run.pid;
    }
    return run;
}

// Whether the program is stopped (state T in /proc).
bool stopped(const ProgramRun& run) {
    std::ifstream stat("/proc/" + std::to_string(run.program) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t after_name = line.rfind(") ");
    return after_name != std::string::npos && line.compare(after_name + 2, 1, "T") == 0;
}

void take_output(int fd, std::string& into) {
    if (fd < 0) return;
    struct pollfd p {
        fd, POLLIN, 0
    };
    char buffer[65536];
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        into.append(buffer, static_cast<size_t>(n));
    }
}

// Waits for `condition`, taking what the program sends meanwhile (so that
// it never waits for us to read).  False when it never came.
template <typename Condition>
bool wait_for(ProgramRun& run, Condition condition) {
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < PATIENCE) {
        take_output(run.master, run.screen);
        take_output(run.out, run.printed);
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct termios settings(const ProgramRun& run) {
    struct termios t {};
    tcgetattr(run.slave, &t);
    return t;
}

bool terminal_raw(const ProgramRun& run) { return (settings(run).c_lflag & (ICANON | ECHO)) == 0; }

// Line input and echo on, as a shell wants it.
bool terminal_normal(const ProgramRun& run) {
    tcflag_t flags = settings(run).c_lflag;
    return (flags & ICANON) && (flags & ECHO) && (flags & ISIG);
}

// The alternate screen was left after it was last entered.
bool screen_left(const ProgramRun& run) {
    size_t entered = run.screen.rfind(ENTER_SCREEN);
    return entered != std::string::npos && run.screen.find(LEAVE_SCREEN, entered) != std::string::npos;
}

bool drawing(ProgramRun& run) {
    return wait_for(run, [&] { return terminal_raw(run) && run.screen.find("\xE2\x96\x80") != std::string::npos; });
}

// Waits for the end; the exit status, or 128 + the signal that ended it.
int finish(ProgramRun& run) {
    int wstatus = 0;
    bool ended = wait_for(run, [&] { return waitpid(run.pid, &wstatus, WNOHANG) == run.pid; });
    if (!ended) {
        kill(run.program, SIGKILL);
        waitpid(run.pid, &wstatus, 0);
    }
    take_output(run.master, run.screen);
    take_output(run.out, run.printed);
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

void close_run(ProgramRun& run) {
    for (int fd : {run.master, run.slave, run.out})
        if (fd >= 0) close(fd);
}

TEST(TerminalSignals, EverySignalThatEndsTheProgramPutsTheTerminalBackFirst) {
    for (int signal_number : {SIGPIPE, SIGUSR1, SIGUSR2, SIGXFSZ, SIGALRM, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal_number));
        ProgramRun run = start(true, {});
        ASSERT_TRUE(drawing(run));
        kill(run.program, signal_number);
        EXPECT_EQ(finish(run), 128 + signal_number);
        EXPECT_TRUE(terminal_normal(run));
        EXPECT_TRUE(screen_left(run));
        close_run(run);
    }
}

// `program | true`: the program's output goes to a pipe nobody reads; the
// write at its end raises SIGPIPE while the terminal is still raw.
TEST(TerminalSignals, WritingToAClosedPipeLeavesTheTerminalNormal) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);
    ProgramRun run = start(true, {}, out[1]);
    close(out[1]);
    ASSERT_TRUE(drawing(run));
    ASSERT_EQ(write(run.master, "x", 1), 1);
    EXPECT_EQ(finish(run), 128 + SIGPIPE);
    EXPECT_TRUE(terminal_normal(run));
    EXPECT_TRUE(screen_left(run));
    close_run(run);
}

TEST(TerminalSignals, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    ProgramRun run = start(true, {});
    ASSERT_TRUE(drawing(run));
    kill(run.program, SIGTSTP);
    ASSERT_TRUE(wait_for(run, [&] { return stopped(run); }));
    EXPECT_TRUE(terminal_normal(run));
    // The program wrote its leaving before it stopped, but the bytes may
    // still be in the terminal's buffer when the stop is seen.
    EXPECT_TRUE(wait_for(run, [&] { return screen_left(run); }));

    size_t stopped_at = run.screen.size();
    kill(run.program, SIGCONT);
    // Raw again, and the picture drawn anew on the alternate screen.
    EXPECT_TRUE(wait_for(run, [&] {
        size_t entered = run.screen.find(ENTER_SCREEN, stopped_at);
        return terminal_raw(run) && entered != std::string::npos &&
               run.screen.find("\xE2\x96\x80", entered) != std::string::npos;
    }));
    // Keys work: any key but space ends the program.
    ASSERT_EQ(write(run.master, "x", 1), 1);
    EXPECT_EQ(finish(run), 0);
    EXPECT_TRUE(terminal_normal(run));
    close_run(run);
}

// Headless as on a terminal, a break signal reaches a busy program: one
// that keeps touching the screen takes it there (its break handler runs),
// one that never calls the machine is ended as an unhandled break.
TEST(BreakSignals, OneBreakSignalEndsABusyProgram) {
    struct Case {
        const char* work;
        int signal_number;
        bool handler_runs;
    } cases[] = {
        {"busy", SIGINT, true},
        {"busy", SIGTERM, true},
        {"busy", SIGHUP, true},
        {"spin", SIGINT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.work) + " " + strsignal(c.signal_number));
        ProgramRun run = start(false, {c.work});
        ASSERT_TRUE(wait_for(run, [&] { return run.printed.find("working\n") != std::string::npos; }));
        kill(run.program, c.signal_number);
        EXPECT_EQ(finish(run), 130);
        EXPECT_EQ(run.printed.find("break: text mode 03h") != std::string::npos, c.handler_runs) << run.printed;
        close_run(run);
    }
}

}  // namespace
