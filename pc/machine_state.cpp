#include "machine_state.h"

// The synthesiser's core and SDL2's function table, complete for the
// record's destructor.
#include <adplug/nemuopl.h>

#include "frontends/sdl_library.h"

Machine the_machine;
