/*
 * Keeps a fixed table of cleanup functions in the machine record, which signal_exit_run calls in
 * the order they were added.
 */
#include "signal_exit.h"

#include "machine_state.h"
#include "message.h"

namespace {

// The table lives in the machine record.
constexpr SignalExitTable& table = the_machine.signal_exit;

}  // namespace

void signal_exit_add(SignalExitCleanup cleanup) {
    // A function already in the table is not added again, so it runs once.
    for (int i = 0; i < table.count; ++i)
        if (table.cleanups[i] == cleanup) return;
    if (table.count >= SIGNAL_EXIT_MAX_CLEANUPS)
        message_fatal("signal exit table full: more than %d pieces of work to do at a signal",
                      SIGNAL_EXIT_MAX_CLEANUPS);
    table.cleanups[table.count] = cleanup;
    table.count = table.count + 1;
}

void signal_exit_run() {
    for (int i = 0; i < table.count; ++i) table.cleanups[i]();
}
