// The music module as a whole.
#pragma once

// Sets the driver's and the sequencer's state to their program-start values.
void music_init();
