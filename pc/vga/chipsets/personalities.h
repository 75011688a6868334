// The personalities of the chipset families and the BIOS layers, each
// defined in its family's file.
#pragma once

#include "../chipset.h"

// Each personality's hooks are, in the order the family files initialize them: attach, indexed
// read, indexed write, window, BIOS. A null hook is one the layer lacks.
extern const ChipsetPersonality CHIPSET_VESA;
// A BIOS-only layer with no register or window hooks. Its attach picks the board number from the
// card's last layer, the chip.
extern const ChipsetPersonality CHIPSET_EVEREX_BIOS;
extern const ChipsetPersonality CHIPSET_ATI;
extern const ChipsetPersonality CHIPSET_EVEREX;
extern const ChipsetPersonality CHIPSET_COMPAQ;
extern const ChipsetPersonality CHIPSET_NCR;
extern const ChipsetPersonality CHIPSET_TRIDENT_8800;
extern const ChipsetPersonality CHIPSET_TRIDENT_8900;
extern const ChipsetPersonality CHIPSET_VIDEO7;
extern const ChipsetPersonality CHIPSET_GENOA;
// The two Cirrus kinds are separate registry entries ("cirrusid" and "cirrus") with separate lock
// states.
extern const ChipsetPersonality CHIPSET_CIRRUS_ID;
extern const ChipsetPersonality CHIPSET_CIRRUS;
extern const ChipsetPersonality CHIPSET_PARADISE;
extern const ChipsetPersonality CHIPSET_CHIPS;
extern const ChipsetPersonality CHIPSET_ET3000;
extern const ChipsetPersonality CHIPSET_ET4000;
extern const ChipsetPersonality CHIPSET_AHEAD_A;
extern const ChipsetPersonality CHIPSET_AHEAD_B;
extern const ChipsetPersonality CHIPSET_OAK;
