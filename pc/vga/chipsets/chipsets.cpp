// The layers a card is built with: a VESA BIOS and an Everex BIOS when the
// configuration asks for them, then the chip.
#include <string>

#include "personalities.h"

namespace {

struct ChipsetEntry {
    const char* name;  // as AdapterConfig.chip holds it
    const ChipsetPersonality* personality;
};

const ChipsetEntry CHIPSETS[] = {
    {"vga", &CHIPSET_VGA},
    {"ati", &CHIPSET_ATI},
    {"everex", &CHIPSET_EVEREX},
    {"compaq", &CHIPSET_COMPAQ},
    {"ncr", &CHIPSET_NCR},
    {"trident8800", &CHIPSET_TRIDENT_8800},
    {"trident8900", &CHIPSET_TRIDENT_8900},
    {"video7", &CHIPSET_VIDEO7},
    {"genoa", &CHIPSET_GENOA},
    {"cirrusid", &CHIPSET_CIRRUS_ID},
    {"cirrus", &CHIPSET_CIRRUS},
    {"paradise", &CHIPSET_PARADISE},
    {"chips", &CHIPSET_CHIPS},
    {"et3000", &CHIPSET_ET3000},
    {"et4000", &CHIPSET_ET4000},
    {"aheada", &CHIPSET_AHEAD_A},
    {"aheadb", &CHIPSET_AHEAD_B},
    {"oak", &CHIPSET_OAK},
};

const ChipsetPersonality* chipset_by_name(const std::string& name) {
    for (const ChipsetEntry& entry : CHIPSETS)
        if (name == entry.name) return entry.personality;
    return &CHIPSET_VGA;
}

}  // namespace

int chipset_layers(const AdapterConfig& adapter, const ChipsetPersonality* layers[CHIPSET_MAX_LAYERS]) {
    int count = 0;
    if (adapter.vesa) layers[count++] = &CHIPSET_VESA;
    if (adapter.everex_bios) layers[count++] = &CHIPSET_EVEREX_BIOS;
    layers[count++] = chipset_by_name(adapter.chip);
    return count;
}
