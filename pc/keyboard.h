// The keyboard's state (keyboard.cpp): the BIOS buffer, the key script and
// the break request a signal handler or the frontend sets.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "config.h"

// The BIOS buffer holds 16 words, one always free: 15 keys.
constexpr int KEYBOARD_BUFFER_KEYS = 15;

struct KeyboardState {
    uint16_t buffer[KEYBOARD_BUFFER_KEYS] = {};
    int head = 0;
    int count = 0;
    bool scan_pending = false;  // an extended key's scan code is next
    uint8_t scan_next = 0;
    std::vector<KeyEntry> script;
    size_t script_index = 0;
    uint64_t script_last_done = 0;  // when the previous entry was carried out
    // Set from a signal handler: reachable there through the machine record.
    volatile std::sig_atomic_t break_requested = 0;
    // Nesting of BIOS calls in progress: their own port and memory accesses
    // must not run the program's break handler halfway through.
    int firmware_depth = 0;
    uint64_t poll_last_ns = 0;  // back-to-back empty polls with nothing else in between are a wait
    int poll_tight = 0;
    void (*take_snapshot)() = nullptr;  // the key script's snapshots (snapshot.cpp registers it)
};
