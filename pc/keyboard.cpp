// The BIOS keyboard buffer, the key script that fills it on a machine with
// no one at the keyboard, and DOS's console input on top of it.
#include <csignal>
#include <cstdint>
#include <vector>

#include "clock.h"
#include "config.h"
#include "machine.h"
#include "memory.h"
#include "message.h"
#include "pc.h"

namespace {

// The BIOS buffer holds 16 words, one always free: 15 keys.
constexpr int KEYBOARD_BUFFER_KEYS = 15;
// A headless program that keeps polling for a key this long after the key
// script has run out is taken to be waiting for one.
constexpr uint64_t KEYBOARD_POLL_GRACE_NS = 1'000'000'000;

uint16_t key_buffer[KEYBOARD_BUFFER_KEYS];
int key_head = 0;
int key_count = 0;
bool key_scan_pending = false;  // an extended key's scan code is next
uint8_t key_scan_next = 0;

std::vector<KeyEntry> script;
size_t script_index = 0;
uint64_t script_last_done = 0;  // when the previous entry was carried out

volatile std::sig_atomic_t break_requested = 0;
// Nesting of BIOS calls in progress: their own port and memory accesses
// must not run the program's break handler halfway through.
int firmware_depth = 0;

// Back-to-back empty polls with nothing else in between are a wait.
constexpr int KEYBOARD_TIGHT_POLLS = 3;
uint64_t poll_last_ns = 0;
int poll_tight = 0;

uint64_t script_due() {
    return script_index < script.size() ? script_last_done + script[script_index].delay_ns
                                        : CLOCK_NEVER;
}

uint64_t script_next_shot() {
    return script_index < script.size() && script[script_index].shot ? script_due() : CLOCK_NEVER;
}

void script_fire_shot() {
    snapshot_take();
    script_last_done = script_due();
    ++script_index;
}

// Puts the script's key into the buffer once its time has come and the
// buffer is empty: the next key is typed only when the program has taken the
// previous one, so the snapshot before it shows what that key brought.
void script_feed() {
    if (key_count > 0 || key_scan_pending) return;
    if (script_index >= script.size() || script[script_index].shot) return;
    if (clock_now() < script_due()) return;
    snapshot_take();
    keyboard_push(script[script_index].ascii, script[script_index].scan);
    script_last_done = clock_now();
    ++script_index;
}

bool script_exhausted() { return script_index >= script.size(); }

[[noreturn]] void keyboard_script_ran_out() {
    message_line("the program waits for a key after the key script has run out");
    throw ProgramExit{3};
}

// Waits for the next thing that can bring a key: the script's next entry,
// another event, or (paced) a moment of wall time for the frontend.
void keyboard_wait() {
    if (!clock_paced() && script_exhausted()) keyboard_script_ran_out();
    uint64_t target = script_due();
    uint64_t event = clock_next_event();
    if (event < target) target = event;
    if (clock_paced()) {
        uint64_t soon = clock_now() + 10'000'000;
        if (soon < target) target = soon;
    }
    if (target == CLOCK_NEVER) keyboard_script_ran_out();
    clock_wait_until(target);
}

}  // namespace

void keyboard_init(const std::vector<KeyEntry>& keys) {
    key_head = 0;
    key_count = 0;
    key_scan_pending = false;
    script = keys;
    script_index = 0;
    script_last_done = 0;
    break_requested = 0;
    firmware_depth = 0;
    poll_last_ns = 0;
    poll_tight = 0;
    clock_add_source(script_next_shot, script_fire_shot);
    clock_on_check_break(keyboard_check_break);
    clock_on_check_break_at_access(keyboard_check_break_at_access);
}

bool keyboard_push(uint8_t ascii, uint8_t scan) {
    if (key_count >= KEYBOARD_BUFFER_KEYS) return false;
    key_buffer[(key_head + key_count) % KEYBOARD_BUFFER_KEYS] =
        static_cast<uint16_t>((scan << 8) | ascii);
    ++key_count;
    return true;
}

int keyboard_buffered() { return key_count; }

void keyboard_break() { break_requested = 1; }

bool keyboard_break_pending() { return break_requested != 0; }

void keyboard_check_break_at_access() {
    if (break_requested && firmware_depth == 0 && int_enabled()) keyboard_check_break();
}

FirmwareCall::FirmwareCall() { ++firmware_depth; }
FirmwareCall::~FirmwareCall() { --firmware_depth; }

void keyboard_check_break() {
    if (!break_requested) return;
    break_requested = 0;
    InterruptHandler handler = int_get_vector(INT_BREAK);
    if (handler) int_call(handler);
    else throw ProgramExit{DOS_EXIT_BREAK};
}

bool dos_key_ready() {
    clock_bus_cycle();
    keyboard_check_break();
    clock_poll_input();
    script_feed();
    if (key_scan_pending || key_count > 0) return true;
    if (!clock_paced() && script_exhausted()) {
        uint64_t since = clock_now() - script_last_done;
        if (since >= KEYBOARD_POLL_GRACE_NS) keyboard_script_ran_out();
    }
    poll_tight = clock_now() - poll_last_ns <= 2 * CLOCK_BUS_CYCLE_NS ? poll_tight + 1 : 0;
    poll_last_ns = clock_now();
    if (poll_tight >= KEYBOARD_TIGHT_POLLS) {
        poll_tight = 0;
        keyboard_wait();
    }
    return false;
}

uint8_t dos_key_read() {
    if (key_scan_pending) {
        key_scan_pending = false;
        return key_scan_next;
    }
    for (;;) {
        keyboard_check_break();
        clock_poll_input();
        script_feed();
        if (key_count > 0) break;
        keyboard_wait();
    }
    uint16_t key = key_buffer[key_head];
    key_head = (key_head + 1) % KEYBOARD_BUFFER_KEYS;
    --key_count;
    uint8_t ascii = static_cast<uint8_t>(key & 0xFF);
    if (ascii == 0 || ascii == 0xE0) {
        key_scan_pending = true;
        key_scan_next = static_cast<uint8_t>(key >> 8);
        return 0;
    }
    return ascii;
}
