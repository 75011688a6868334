// The BIOS keyboard buffer, the key script that fills it on a machine with
// no one at the keyboard, and DOS's console input on top of it.
#include <csignal>
#include <cstdint>
#include <vector>

#include "clock.h"
#include "config.h"
#include "machine.h"
#include "machine_state.h"
#include "memory.h"
#include "message.h"
#include "pc.h"

namespace {

// A headless program that keeps polling for a key this long after the key
// script has run out is taken to be waiting for one.
constexpr uint64_t KEYBOARD_POLL_GRACE_NS = 1'000'000'000;

// The keyboard's state lives in the machine record.
constexpr KeyboardState& keyboard = the_machine.keyboard;

// Back-to-back empty polls with nothing else in between are a wait.
constexpr int KEYBOARD_TIGHT_POLLS = 3;

uint64_t script_due() {
    return keyboard.script_index < keyboard.script.size()
               ? keyboard.script_last_done + keyboard.script[keyboard.script_index].delay_ns
               : CLOCK_NEVER;
}

uint64_t script_next_shot() {
    return keyboard.script_index < keyboard.script.size() && keyboard.script[keyboard.script_index].shot ? script_due()
                                                                                                         : CLOCK_NEVER;
}

void script_take_snapshot() {
    if (keyboard.take_snapshot) keyboard.take_snapshot();
}

void script_fire_shot() {
    script_take_snapshot();
    keyboard.script_last_done = script_due();
    ++keyboard.script_index;
}

// Puts the script's key into the buffer once its time has come and the
// buffer is empty: the next key is typed only when the program has taken the
// previous one, so the snapshot before it shows what that key brought.
void script_feed() {
    if (keyboard.count > 0 || keyboard.scan_pending) return;
    if (keyboard.script_index >= keyboard.script.size() || keyboard.script[keyboard.script_index].shot) return;
    if (clock_now() < script_due()) return;
    script_take_snapshot();
    keyboard_push(keyboard.script[keyboard.script_index].ascii, keyboard.script[keyboard.script_index].scan);
    keyboard.script_last_done = clock_now();
    ++keyboard.script_index;
}

bool script_exhausted() { return keyboard.script_index >= keyboard.script.size(); }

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
    keyboard = KeyboardState{};
    keyboard.script = keys;
    clock_add_source(script_next_shot, script_fire_shot);
    clock_on_check_break(keyboard_check_break);
    clock_on_check_break_at_access(keyboard_check_break_at_access);
}

void keyboard_on_snapshot(void (*take_snapshot)()) { keyboard.take_snapshot = take_snapshot; }

bool keyboard_push(uint8_t ascii, uint8_t scan) {
    if (keyboard.count >= KEYBOARD_BUFFER_KEYS) return false;
    keyboard.buffer[(keyboard.head + keyboard.count) % KEYBOARD_BUFFER_KEYS] =
        static_cast<uint16_t>((scan << 8) | ascii);
    ++keyboard.count;
    return true;
}

int keyboard_buffered() { return keyboard.count; }

void keyboard_break() { keyboard.break_requested = 1; }

bool keyboard_break_pending() { return keyboard.break_requested != 0; }

void keyboard_check_break_at_access() {
    if (keyboard.break_requested && keyboard.firmware_depth == 0 && int_enabled()) keyboard_check_break();
}

FirmwareCall::FirmwareCall() { ++keyboard.firmware_depth; }
FirmwareCall::~FirmwareCall() { --keyboard.firmware_depth; }

void keyboard_check_break() {
    if (!keyboard.break_requested) return;
    keyboard.break_requested = 0;
    InterruptHandler handler = int_get_vector(INT_BREAK);
    if (handler) int_call(handler);
    else throw ProgramExit{DOS_EXIT_BREAK};
}

bool dos_key_ready() {
    clock_bus_cycle();
    keyboard_check_break();
    clock_poll_input();
    script_feed();
    if (keyboard.scan_pending || keyboard.count > 0) return true;
    if (!clock_paced() && script_exhausted()) {
        uint64_t since = clock_now() - keyboard.script_last_done;
        if (since >= KEYBOARD_POLL_GRACE_NS) keyboard_script_ran_out();
    }
    keyboard.poll_tight = clock_now() - keyboard.poll_last_ns <= 2 * CLOCK_BUS_CYCLE_NS ? keyboard.poll_tight + 1 : 0;
    keyboard.poll_last_ns = clock_now();
    if (keyboard.poll_tight >= KEYBOARD_TIGHT_POLLS) {
        keyboard.poll_tight = 0;
        keyboard_wait();
    }
    return false;
}

uint8_t dos_key_read() {
    if (keyboard.scan_pending) {
        keyboard.scan_pending = false;
        return keyboard.scan_next;
    }
    for (;;) {
        keyboard_check_break();
        clock_poll_input();
        script_feed();
        if (keyboard.count > 0) break;
        keyboard_wait();
    }
    uint16_t key = keyboard.buffer[keyboard.head];
    keyboard.head = (keyboard.head + 1) % KEYBOARD_BUFFER_KEYS;
    --keyboard.count;
    uint8_t ascii = static_cast<uint8_t>(key & 0xFF);
    if (ascii == 0 || ascii == 0xE0) {
        keyboard.scan_pending = true;
        keyboard.scan_next = static_cast<uint8_t>(key >> 8);
        return 0;
    }
    return ascii;
}
