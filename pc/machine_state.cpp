#include "machine_state.h"

// The synthesiser's core, complete for the record's destructor.
#include <adplug/nemuopl.h>

Machine the_machine;
