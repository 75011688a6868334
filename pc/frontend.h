// What shows the machine to a person: a window, the terminal, or nothing.
#pragma once

#include "config.h"

struct Frontend {
    void (*poll)();      // pump input (keys, close); called at wait points
    bool (*frame)();     // a frame is due on the virtual clock: show the screen;
                         // true when the picture changed
    void (*shutdown)();  // program ended: restore the terminal, close the window
};

// Starts the configured frontend.  Window falls back to the terminal when
// no window can be opened, saying why in one line.  Without a terminal
// either, the program runs with nothing shown, unless there was no display
// to open a window on: then that line is all and the result is false (the
// program does not run).  Headless shows nothing.  Window and terminal get
// a frame at the card's refresh rate of virtual time (less often while the
// picture stays the same and nobody types).  In every display the signals
// are taken over (frontends/signals.cpp): INT, TERM and HUP are a break,
// every signal that ends the process restores the terminal first.
bool frontend_start(const MachineConfig& config);
void frontend_poll();
void frontend_shutdown();
