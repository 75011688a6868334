// The interrupt side's state: the vector table, the processor's interrupt
// flag and the interrupt controller's IRQ0 line (pic.cpp).
#pragma once

#include <cstdint>

#include "pc.h"

struct InterruptState {
    InterruptHandler vectors[256] = {};
    bool interrupt_flag = true;
    bool irq0_requested = false;
    bool irq0_in_service = false;
    uint8_t mask = 0;
    bool delivering = false;  // a handler is running
    uint64_t irq0_delivered = 0;
};
