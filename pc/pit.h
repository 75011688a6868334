// Channel 0 of the programmable interval timer (pit.cpp).
#pragma once

#include <cstdint>

struct TimerState {
    uint32_t count = 65536;
    uint8_t access = 3;        // 1 low only, 2 high only, 3 low then high
    bool expect_high = false;  // access mode 3: the low byte has come
    uint8_t low = 0;
    uint64_t start_ns = 0;  // when the current divisor was loaded
    uint64_t ticks = 0;     // interrupts raised since then
    uint64_t due_ns = 0;    // when the next interrupt falls (asked at every bus cycle)
    uint16_t latched = 0;
    bool latch_valid = false;
    bool read_high = false;
};
