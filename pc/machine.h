// The stand-in PC as a whole: boot, the devices it is built from, and the
// program runner that every program's main goes through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "config.h"
#include "program_exit.h"

// Builds a fresh machine: clock at 0, BIOS data area as a BIOS leaves it,
// vectors, timer, keyboard, video card and FM chip per the configuration.
// `args` become the DOS argument list (argument zero first).  False, with a
// message, when the trace file the configuration names cannot be written.
bool machine_boot(const MachineConfig& config, const std::vector<std::string>& args);
const MachineConfig& machine_config();

// Runs `program` on the booted machine, returning its exit status (its own
// return value or the status given to dos_exit).
int machine_call(const std::function<int()>& program);

// Stand-in messages go to standard error, one line each.
void machine_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- interrupts (pic.cpp) ---
void interrupts_init();
void interrupts_raise_irq0();
void interrupts_service();        // delivers a pending IRQ0 when allowed
uint64_t interrupts_delivered();  // IRQ0 deliveries since boot

// --- timer (pit.cpp) ---
void pit_init();
uint32_t pit_divisor();  // 1 to 65536

// --- keyboard (keyboard.cpp) ---
void keyboard_init(const std::vector<KeyEntry>& script);
bool keyboard_push(uint8_t ascii, uint8_t scan);  // false when the buffer is full
int keyboard_buffered();
// A break (Ctrl+Break, Ctrl+C, window closed) to be acted on at the next
// surface call: a wait, a key call, or a port or video memory access made
// outside interrupt handlers and the BIOS.
void keyboard_break();
bool keyboard_break_pending();  // async-signal-safe
void keyboard_check_break();
void keyboard_check_break_at_access();
// What takes a snapshot when the key script asks for one (the snapshots,
// above the keyboard, register it after keyboard_init).
void keyboard_on_snapshot(void (*take_snapshot)());
// Held for the length of a BIOS call: a break waits until the call returns.
struct FirmwareCall {
    FirmwareCall();
    ~FirmwareCall();
    FirmwareCall(const FirmwareCall&) = delete;
    FirmwareCall& operator=(const FirmwareCall&) = delete;
};

// --- the machine's own output failing (output_failure.cpp) ---
// A snapshot or a sound recording could not be written: the program is
// ended the way a break ends it, and the run ends with status 1 and the
// message once the screen is back.  The first failure is the one reported.
void machine_fail(const std::string& message);
bool machine_failed();

// --- snapshots (snapshot.cpp) ---
void snapshot_init(const std::string& folder);
void snapshot_take();  // NNN.png when a folder is configured
bool snapshot_write_png(const std::string& path);
// Writes a picture (rows of RGB bytes) as PNG to an open file.
bool snapshot_write_rgb(FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb);

// --- devices, each in its own place ---
void vga_attach(const MachineConfig& config);
void fm_attach(const MachineConfig& config);
void fm_detach();

// --- DOS (dos.cpp) ---
void dos_init(const std::vector<std::string>& args, uint32_t memory_kb);
// The host path that a DOS name stands for.
std::string dos_host_path(const char* dos_name);
