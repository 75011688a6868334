// The one stand-in PC's state: every device's record, held together so that
// a boot sets all of them to power-on values and nothing else in pc/ keeps
// state of its own.  The surface functions (pc.h) take no machine, so they
// and the devices behind them work on this one instance.
//
// Only records live here, no functions: every floor of the house may read
// its own record without calling upward.
#pragma once

#include <string>

#include "clock.h"
#include "config.h"
#include "dos.h"
#include "fm/state.h"
#include "frontends/state.h"
#include "keyboard.h"
#include "memory.h"
#include "pic.h"
#include "pit.h"
#include "ports.h"
#include "signal_exit.h"
#include "trace.h"
#include "vga/card_state.h"

// The snapshots' folder and the number of the last one written (snapshot.cpp).
struct SnapshotState {
    std::string folder;
    unsigned number = 0;
};

struct Machine {
    MachineConfig config;
    std::string failure;  // empty while the machine's own output is fine
    TraceLog trace;
    ClockState clock;
    MemoryState memory;
    PortBus ports;
    InterruptState interrupts;
    TimerState pit;
    KeyboardState keyboard;
    SnapshotState snapshots;
    DosState dos;
    DosReplacement replacement;  // outlives a boot, as the file it writes does
    VgaCard vga;
    FmState fm;
    FrontendState frontend;       // outlives a boot, as the terminal and the signals do
    SignalExitTable signal_exit;  // outlives a boot, as the process does
};

extern Machine the_machine;
