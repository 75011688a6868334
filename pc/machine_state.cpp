#include "machine_state.h"

Machine the_machine;
