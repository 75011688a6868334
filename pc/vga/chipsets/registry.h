// The chipset registry: every card DOSPC_ADAPTER can name, once, with the
// personality it is built from and the video memory its boards came with.
// Configuration parsing, the chipset layers of the card and the README's
// list of cards all read this table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "../chipset.h"

enum class ChipsetKind : uint8_t {
    none,       // no VGA BIOS at all
    chip,       // a VGA chip, plain or Super VGA
    vesa_bios,  // a VESA BIOS, alone on a plain VGA or joined to a chip
};

constexpr int CHIPSET_MAX_MEMORY_SIZES = 4;

struct ChipsetEntry {
    const char* name;  // as DOSPC_ADAPTER and AdapterConfig.chip name it
    ChipsetKind kind;
    const ChipsetPersonality* personality;  // nullptr for none
    // Video memory: the size when none is given, and the sizes in KB that
    // its boards had and its identification registers or BIOS tell apart
    // (ascending; 0 ends the list).
    uint32_t default_memory_kb;
    uint32_t memory_kb[CHIPSET_MAX_MEMORY_SIZES];
    // A BIOS of this family that also came on other chips ("NAME+CHIP"),
    // or nullptr.
    const ChipsetPersonality* bios_on_other_chips;
};

extern const ChipsetEntry CHIPSET_REGISTRY[];
extern const size_t CHIPSET_REGISTRY_COUNT;

// The entry of that name, or nullptr.
const ChipsetEntry* chipset_find(const std::string& name);
bool chipset_has_memory(const ChipsetEntry& entry, uint32_t kb);
