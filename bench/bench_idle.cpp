// What a program costs while it shows a finished picture and waits for a
// key: the CPU share of the test program frontend_picture (mode 13h, waiting
// in dos_key_read) over a few seconds of wall time, in the terminal (a
// pseudo-terminal of 100x40) and, when a display is there, in the window.
// The counter cpu_percent is the measurement; the timing is the wall time
// that was watched.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr auto IDLE_SETTLE = std::chrono::seconds(2);  // start-up and first frames
constexpr auto IDLE_WATCH = std::chrono::seconds(5);

std::string picture_program() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = 0;
    std::string self(path);
    return self.substr(0, self.rfind('/')) + "/../tests/frontends/frontend_picture";
}

// User plus system CPU seconds of a process so far.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i)
        if (i >= 14) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Starts the program on `display`; a terminal one on a pseudo-terminal
// whose output `master` must be drained.
pid_t start(const char* display, int& master) {
    struct winsize size {};
    size.ws_col = 100;
    size.ws_row = 40;
    master = -1;
    pid_t pid = std::string(display) == "terminal" ? forkpty(&master, nullptr, nullptr, &size) : fork();
    if (pid == 0) {
        setenv("DOSPC_DISPLAY", display, 1);
        setenv("DOSPC_SOUND", "off", 1);
        if (std::string(display) == "window") freopen("/dev/null", "w", stdout);
        std::string program = picture_program();
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void drain_until(int master, std::chrono::steady_clock::time_point until) {
    char buffer[65536];
    while (std::chrono::steady_clock::now() < until) {
        if (master < 0 || read(master, buffer, sizeof buffer) <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void measure_idle(benchmark::State& state, const char* display) {
    if (std::string(display) == "window" && !std::getenv("DISPLAY")) {
        state.SkipWithError("no X display (run under xvfb-run to measure the window)");
        for (auto _ : state) {
        }
        return;
    }
    double percent = 0;
    for (auto _ : state) {
        int master;
        pid_t pid = start(display, master);
        if (master >= 0) fcntl(master, F_SETFL, O_NONBLOCK);
        auto now = std::chrono::steady_clock::now();
        drain_until(master, now + IDLE_SETTLE);
        double before = cpu_seconds(pid);
        auto from = std::chrono::steady_clock::now();
        drain_until(master, from + IDLE_WATCH);
        double used = cpu_seconds(pid) - before;
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        kill(pid, SIGTERM);  // a break: the program ends with 130
        drain_until(master, std::chrono::steady_clock::now() + std::chrono::milliseconds(300));
        int status = 0;
        waitpid(pid, &status, 0);
        if (master >= 0) close(master);
        percent = 100.0 * used / wall;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_percent"] = percent;
}

void BM_IdleTerminal(benchmark::State& state) { measure_idle(state, "terminal"); }
void BM_IdleWindow(benchmark::State& state) { measure_idle(state, "window"); }

}  // namespace

BENCHMARK(BM_IdleTerminal)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
