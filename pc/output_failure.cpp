// The machine's own output failing (a snapshot, a recording): the device
// that failed says so here, below the machine, which reads the failure when
// the program has ended.
#include "machine.h"
#include "machine_state.h"

void machine_fail(const std::string& message) {
    if (!the_machine.failure.empty()) return;
    the_machine.failure = message;
    keyboard_break();
}

bool machine_failed() { return !the_machine.failure.empty(); }
