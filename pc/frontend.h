// What shows the machine to a person: a window, the terminal, or nothing.
#pragma once

#include "config.h"

struct Frontend {
    void (*poll)();         // pump input (keys, close); called at wait points
    void (*shutdown)();     // program ended: restore the terminal, close the window
};

void frontend_start(const MachineConfig& config);
void frontend_poll();
void frontend_shutdown();
