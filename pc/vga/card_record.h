// The card's record as the files of pc/vga/ name it, and the counts of the
// writes that change the picture, which every part that takes such a write
// keeps.  A header of its own, below every part of the card.
#pragma once

#include "../machine_state.h"
#include "card_state.h"

inline constexpr VgaCard& vga = the_machine.vga;

inline void vga_picture_changed() { ++vga.picture_changes; }
inline void vga_dac_changed() {
    ++vga.dac_changes;
    vga_picture_changed();
}
