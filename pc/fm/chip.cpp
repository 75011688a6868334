// The FM chip.  Placeholder until the chip is built: nothing answers.
#include "../machine.h"

void fm_attach(const MachineConfig&) {}
void fm_detach() {}
