// Pictures in a terminal: the kind a terminal gets by its answer to the
// device attributes query, and what a program's picture is sent as, on a
// pseudo-terminal that answers as a terminal would.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "pc/frontends/frontends.h"
#include "run_program.h"

namespace {

TEST(TerminalPictures, SixelIsFoundInTheDeviceAttributes) {
    struct Case {
        const char* answer;
        bool sixel;
    } cases[] = {
        {"\x1B[?62;4c", true},  // xterm -ti vt340
        {"\x1B[?63;1;2;4;6;9;15;22c", true},
        {"\x1B[?62;1;22c", false},
        {"\x1B[?4;1c", false},  // 4 as the class, not an ability
        {"\x1B[?62;44c", false},
        {"\x1B[?1;2c", false},  // tmux, the Linux console
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(terminal_answer_has_sixel(c.answer), c.sixel) << c.answer + 1;
}

struct PtyRun {
    int status = -1;
    std::string output;  // everything written to the terminal
};

// Runs the picture program (mode 13h, then a key ends it) on a pseudo-
// terminal of 80x24 cells and 800x480 pixels, answering the device
// attributes query with `answer`.
PtyRun run_on_pty(const std::string& answer, const std::vector<std::string>& env) {
    std::string program = test_build_dir() + "/tests/frontends/frontend_picture";
    struct winsize size {
        24, 80, 800, 480
    };
    int master = -1;
    PtyRun run;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return run;
    if (pid == 0) {
        for (const char* name : {"KITTY_WINDOW_ID", "TERM_PROGRAM", "DISPLAY", "WAYLAND_DISPLAY",
                                 "DOSPC_TERMINAL_GRAPHICS", "DOSPC_CHAFA_LIBRARY"})
            unsetenv(name);
        setenv("TERM", "xterm-256color", 1);
        setenv("DOSPC_DISPLAY", "terminal", 1);
        setenv("DOSPC_SOUND", "off", 1);
        setenv("DOSPC_KEYS", "1500ms:esc", 1);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool answered = false;
    // A safety net against a hung program, not a measure of speed.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        struct pollfd wait {
            master, POLLIN, 0
        };
        if (poll(&wait, 1, 100) > 0) {
            char buffer[65536];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;  // the program and its terminal are gone
            run.output.append(buffer, static_cast<size_t>(n));
        }
        if (!answered && run.output.find("\x1B[c") != std::string::npos) {
            answered = true;
            if (!answer.empty() && write(master, answer.data(), answer.size()) < 0) break;
        }
        if (std::chrono::steady_clock::now() > give_up) {
            kill(pid, SIGKILL);
            break;
        }
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    close(master);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return run;
}

bool has_sixels(const std::string& output) { return std::regex_search(output, std::regex("\x1BP[0-9;]*q")); }

TEST(TerminalPictures, ATerminalThatAnswersSixelGetsSixels) {
    const std::string SIXEL = "\x1B[?62;4c", NO_SIXEL = "\x1B[?62;22c";
    const std::string NO_LIBRARY = "DOSPC_CHAFA_LIBRARY=libchafa-not-here.so.0";
    struct Case {
        const char* what;
        std::string answer;
        std::vector<std::string> env;
        bool sixels;
        bool half_blocks;
    } cases[] = {
        {"sixel terminal", SIXEL, {}, true, false},
        {"terminal without sixels: symbols", NO_SIXEL, {}, false, false},
        {"terminal that does not answer: symbols", "", {}, false, false},
        {"no library: half blocks", SIXEL, {NO_LIBRARY}, false, true},
        {"half blocks by hand", SIXEL, {"DOSPC_TERMINAL_GRAPHICS=halfblocks"}, false, true},
        {"sixels by hand", NO_SIXEL, {"DOSPC_TERMINAL_GRAPHICS=sixel"}, true, false},
    };
    for (const Case& c : cases) {
        PtyRun run = run_on_pty(c.answer, c.env);
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(has_sixels(run.output), c.sixels) << c.what;
        EXPECT_EQ(run.output.find("\xE2\x96\x80") != std::string::npos, c.half_blocks) << c.what;
        // The answer is not taken for keys: the one key is the script's Esc.
        EXPECT_NE(run.output.find("key 1B"), std::string::npos) << c.what;
        EXPECT_EQ(run.output.find("key 1B"), run.output.rfind("key ")) << c.what;
    }
}

TEST(TerminalPictures, PixelsAskedForWithoutTheLibrarySayWhyAndDrawHalfBlocks) {
    PtyRun run = run_on_pty("", {"DOSPC_TERMINAL_GRAPHICS=kitty", "DOSPC_CHAFA_LIBRARY=libchafa-not-here.so.0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("no terminal graphics library"), std::string::npos);
    EXPECT_NE(run.output.find("\xE2\x96\x80"), std::string::npos);
}

}  // namespace
