// The one machine's state in a page.  The synthesiser's core and SDL2's
// function table, which the records hold by pointer, are never made in a
// page (the page plays the chip itself and has no SDL): empty types make
// the records' destructors complete.
#include "machine_state.h"

class CNemuopl {};
struct SdlLibrary {};

Machine the_machine;
