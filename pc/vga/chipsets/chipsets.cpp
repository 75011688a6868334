// The layers a card is built with: a VESA BIOS and an Everex BIOS when the
// configuration asks for them, then the chip.  A chip name without a
// personality yet gives the plain VGA.
#include <string>

#include "../chipset.h"

namespace {

struct ChipsetEntry {
    const char* name;  // as AdapterConfig.chip holds it
    const ChipsetPersonality* personality;
};

const ChipsetEntry CHIPSETS[] = {
    {"vga", &CHIPSET_VGA},
};

const ChipsetPersonality* chipset_by_name(const std::string& name) {
    for (const ChipsetEntry& entry : CHIPSETS)
        if (name == entry.name) return entry.personality;
    return &CHIPSET_VGA;
}

}  // namespace

int chipset_layers(const AdapterConfig& adapter, const ChipsetPersonality* layers[CHIPSET_MAX_LAYERS]) {
    int count = 0;
    // The VESA BIOS and the Everex BIOS come here once they exist.
    layers[count++] = chipset_by_name(adapter.chip);
    return count;
}
