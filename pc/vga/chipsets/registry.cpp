// The chipset registry and the layers a card is built with: a VESA BIOS and
// an Everex BIOS when the configuration asks for them, then the chip.
#include "registry.h"

#include <iterator>

#include "personalities.h"

// Memory lists shorter than four are zero-filled by aggregate initialization, and
// chipset_has_memory skips those zeros. Only the Everex entry names a BIOS that came on other
// chips.
const ChipsetEntry CHIPSET_REGISTRY[] = {
    // name  kind  personality  default KB  memory KB  BIOS on other chips
    {"none", ChipsetKind::none, nullptr, 0, {}, nullptr},
    {"vga", ChipsetKind::chip, &CHIPSET_VGA, 256, {256}, nullptr},
    {"vesa", ChipsetKind::vesa_bios, &CHIPSET_VESA, 2048, {256, 512, 1024, 2048}, nullptr},
    {"ati", ChipsetKind::chip, &CHIPSET_ATI, 256, {256, 512, 1024}, nullptr},
    {"everex", ChipsetKind::chip, &CHIPSET_EVEREX, 256, {256, 512}, &CHIPSET_EVEREX_BIOS},
    {"compaq", ChipsetKind::chip, &CHIPSET_COMPAQ, 512, {512}, nullptr},
    {"ncr", ChipsetKind::chip, &CHIPSET_NCR, 512, {512}, nullptr},
    {"trident8800", ChipsetKind::chip, &CHIPSET_TRIDENT_8800, 512, {512}, nullptr},
    {"trident8900", ChipsetKind::chip, &CHIPSET_TRIDENT_8900, 256, {256, 512, 1024}, nullptr},
    {"video7", ChipsetKind::chip, &CHIPSET_VIDEO7, 256, {256, 512, 1024}, nullptr},
    {"genoa", ChipsetKind::chip, &CHIPSET_GENOA, 512, {512}, nullptr},
    {"cirrusid", ChipsetKind::chip, &CHIPSET_CIRRUS_ID, 256, {256}, nullptr},
    {"cirrus", ChipsetKind::chip, &CHIPSET_CIRRUS, 256, {256, 512, 1024, 2048}, nullptr},
    {"paradise", ChipsetKind::chip, &CHIPSET_PARADISE, 256, {256, 512}, nullptr},
    {"chips", ChipsetKind::chip, &CHIPSET_CHIPS, 256, {256, 512}, nullptr},
    {"et3000", ChipsetKind::chip, &CHIPSET_ET3000, 512, {512}, nullptr},
    {"et4000", ChipsetKind::chip, &CHIPSET_ET4000, 256, {256, 512, 1024}, nullptr},
    {"aheada", ChipsetKind::chip, &CHIPSET_AHEAD_A, 512, {512}, nullptr},
    {"aheadb", ChipsetKind::chip, &CHIPSET_AHEAD_B, 512, {512}, nullptr},
    {"oak", ChipsetKind::chip, &CHIPSET_OAK, 512, {512, 1024}, nullptr},
};
// Exported because the extern declaration of the array carries no bound.
const size_t CHIPSET_REGISTRY_COUNT = std::size(CHIPSET_REGISTRY);

// Compares the names in table order and returns the first match, or nullptr for an unknown name.
const ChipsetEntry* chipset_find(const std::string& name) {
    for (const ChipsetEntry& entry : CHIPSET_REGISTRY)
        if (name == entry.name) return &entry;
    return nullptr;
}

// Zero padding never matches, so "none", whose list is empty, accepts no size. Example: "oak"
// accepts 512 and 1024 but not 256.
bool chipset_has_memory(const ChipsetEntry& entry, uint32_t kb) {
    for (uint32_t size : entry.memory_kb)
        if (size != 0 && size == kb) return true;
    return false;
}

// Fills at most three slots: VESA, then the Everex BIOS, then the chip, always last.
// everex_bios_attach relies on that order when it reads the last layer.
int chipset_layers(const AdapterConfig& adapter, const ChipsetPersonality* layers[CHIPSET_MAX_LAYERS]) {
    int count = 0;
    if (adapter.vesa) layers[count++] = &CHIPSET_VESA;
    if (adapter.everex_bios) layers[count++] = &CHIPSET_EVEREX_BIOS;
    const ChipsetEntry* chip = chipset_find(adapter.chip);
    // An unknown name, "none" or "vesa" falls back to CHIPSET_VGA. Example: chip "vesa" with
    // `adapter.vesa` set gives VESA then VGA, a count of 2.
    layers[count++] = chip && chip->kind == ChipsetKind::chip ? chip->personality : &CHIPSET_VGA;
    return count;
}
