// Work that must be done however the process ends, even when a signal ends
// it at once (a temporary file to remove).  A floor low enough for any
// piece to register with; the signal handlers (frontends/signals.cpp) run
// the table.
#pragma once

#include <csignal>

constexpr int SIGNAL_EXIT_MAX_CLEANUPS = 8;

typedef void (*SignalExitCleanup)();

// The table, reachable from a signal handler through the machine record.
// It lives as long as the process: a boot does not empty it.
struct SignalExitTable {
    SignalExitCleanup cleanups[SIGNAL_EXIT_MAX_CLEANUPS] = {};
    volatile std::sig_atomic_t count = 0;
};

// `cleanup` runs in a signal handler: only async-signal-safe calls.  Each
// is taken once and never removed; one too many stops the program with a
// message naming the table.
void signal_exit_add(SignalExitCleanup cleanup);
// Runs every registered cleanup (from a signal handler or at a fatal end).
void signal_exit_run();
