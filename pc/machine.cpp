#include "machine.h"

#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "clock.h"
#include "frontend.h"
#include "machine_state.h"
#include "memory.h"
#include "message.h"
#include "pc.h"
#include "ports.h"
#include "trace.h"

namespace {

// The BIOS data area as the system BIOS leaves it at boot.  The video part
// (mode, columns, rows, character height, cursor, video control) is the
// video BIOS's: the card writes it when it sets up the start-up text screen.
void machine_boot_bios_data() {
    // Equipment word: a floppy drive (bit 0), 80-column colour video (bits 4-5 = 10b).
    bda_write16(BDA_EQUIPMENT, 0x0021);
    bda_write8(BDA_VIDEO_SWITCHES, 0x09);
    // VGA flags: VGA active (bit 0); the card adds the scan-line bits.
    bda_write8(BDA_VGA_FLAGS, 0x01);
}

std::string machine_executable_path(const char* argv0) {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return argv0 ? argv0 : "";
    path[n] = 0;
    return path;
}

}  // namespace

void machine_message(const char* format, ...) {
    va_list args;
    va_start(args, format);
    message_line_v(format, args);
    va_end(args);
}

const MachineConfig& machine_config() { return the_machine.config; }

bool machine_boot(const MachineConfig& config, const std::vector<std::string>& args) {
    std::string error;
    if (!trace_open(config.trace, error)) {
        machine_message("%s", error.c_str());
        return false;
    }
    the_machine.config = config;
    the_machine.failure.clear();
    clock_init(config.display != Display::headless);
    ports_init();
    memory_init();
    machine_boot_bios_data();
    interrupts_init();
    pit_init();
    keyboard_init(config.keys);
    snapshot_init(config.snapshots);
    dos_init(args, config.memory_kb);
    vga_attach(config);
    fm_attach(config);
    return true;
}

int machine_call(const std::function<int()>& program) {
    int status;
    try {
        status = program();
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    std::fflush(stdout);
    return status;
}

int machine_run(int argc, char** argv, int (*program)(int argc, char** argv)) {
    // "--licences" alone, before any machine: what the program carries of
    // other people's libraries, and under which licences.
    if (argc == 2 && (std::strcmp(argv[1], "--licences") == 0 || std::strcmp(argv[1], "--licenses") == 0)) {
        dos_print_notices();
        return 0;
    }
    MachineConfig config;
    std::string error;
    if (!config_from_environment(config, error)) {
        machine_message("%s", error.c_str());
        return 2;
    }
    std::vector<std::string> args;
    args.push_back(machine_executable_path(argc > 0 ? argv[0] : nullptr));
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    if (!machine_boot(config, args)) return 2;
    if (!frontend_start(config)) {
        fm_detach();
        trace_close();
        return 1;
    }
    // A recording that cannot even be opened stops the run before the program.
    int status = machine_failed() ? 1 : machine_call([&] { return program(dos_argc(), dos_argv()); });
    fm_detach();
    frontend_shutdown();
    if (machine_failed()) {
        machine_message("%s", the_machine.failure.c_str());
        status = 1;
    }
    trace_close();
    return status;
}
