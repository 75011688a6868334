// Every adapter configuration the card can be built as, with what the
// graphics kit must make of it: detection's findings and the geometry of
// the kit modes it enters.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "svga/svga.h"
#include "test_machine.h"

// What svga_set_mode leaves for one kit mode: the geometry and how many rows
// of the row table it built (0: none).
struct KitGeometry {
    uint16_t width, height, bytes_per_line, table_rows;
};

using AdapterFlag = uint16_t SvgaAdapter::*;

struct AdapterFamily {
    const char* adapter;  // DOSPC_ADAPTER, %u standing for the video memory in KB
    std::vector<uint32_t> sizes_kb;
    uint16_t found;
    std::vector<AdapterFlag> flags;
    uint16_t step_kb;
    SvgaBankRoutine routine;
    // Kit modes 1 to 5 as the board shows them, where its memory lets the
    // kit enter them; an empty entry is a mode the board cannot show, which
    // the kit lowers to the largest one below it that it can.
    KitGeometry modes[5];
};

// Whether the kit puts its banked modes on screen on this board at all.
inline bool kit_banked(const AdapterFamily& family) { return family.modes[0].width != 0; }

constexpr KitGeometry G400 = {640, 400, 640, 400};
constexpr KitGeometry G350 = {640, 350, 640, 350};
constexpr KitGeometry G480 = {640, 480, 640, 480};
constexpr KitGeometry G600 = {800, 600, 800, 600};
constexpr KitGeometry G768 = {1024, 768, 1024, 768};
constexpr KitGeometry G1024 = {1280, 1024, 1280, 1024};
// Kit mode 4 on a chip whose mode is 800x600: 592 lines reported, 480 kept.
constexpr KitGeometry G800_480 = {800, 480, 800, 592};
constexpr KitGeometry NONE = {0, 0, 0, 0};

using S = SvgaAdapter;

inline const std::vector<AdapterFamily>& adapter_families() {
    static const std::vector<AdapterFamily> FAMILIES = {
        {"none", {256}, 0, {}, 64, svga_bank_none, {}},
        {"vga", {256}, 0, {}, 64, svga_bank_none, {}},
        {"vesa:%u", {256, 512, 1024, 2048}, 1, {&S::is_vesa}, 64, svga_bank_vesa, {G400, G480, G600, G768, G1024}},
        {"vesa:%u:g4", {1024}, 1, {&S::is_vesa}, 64, svga_bank_vesa, {G400, G480, G600, G768}},
        {"et4000:%u+vesa", {1024}, 1, {&S::is_vesa}, 64, svga_bank_vesa, {G400, G480, G600, G768}},
        {"ati:%u", {256, 512, 1024}, 1, {&S::is_ati}, 64, svga_bank_ati, {G400, G480, G600, G768}},
        {"everex:%u", {256, 512}, 0, {&S::is_everex}, 64, svga_bank_everex, {}},
        {"everex+trident8800:%u", {512}, 1, {&S::is_everex, &S::is_trident}, 64, svga_bank_trident, {G400, G480, G600}},
        {"everex+trident8900:%u",
         {256, 512, 1024},
         1,
         {&S::is_everex, &S::is_trident, &S::is_trident_8900},
         64,
         svga_bank_trident,
         {G400, G480, G600, G800_480}},
        {"compaq:%u",
         {512},
         1,
         {&S::is_compaq},
         4,
         svga_bank_compaq,
         {{640, 400, 1024, 480}, {640, 480, 1024, 480}, {640, 480, 1024, 480}}},
        {"ncr:%u", {512}, 1, {&S::is_ncr}, 16, svga_bank_ncr, {G400, G480, G600}},
        {"trident8800:%u", {512}, 1, {&S::is_trident}, 64, svga_bank_trident, {G400, G480, G600}},
        {"trident8900:%u",
         {256, 512, 1024},
         1,
         {&S::is_trident, &S::is_trident_8900},
         64,
         svga_bank_trident,
         {G400, G480, G600, G768}},
        {"video7:%u", {256, 512, 1024}, 1, {&S::is_video7}, 64, svga_bank_video7, {G400, G480, G600, G768}},
        {"genoa:%u", {512}, 1, {&S::is_genoa}, 64, svga_bank_genoa, {G400, G480, G600}},
        {"cirrusid:%u", {256}, 1, {&S::is_cirrus_id}, 64, svga_bank_none, {}},
        {"cirrus:%u", {256, 512, 1024, 2048}, 1, {&S::is_cirrus}, 4, svga_bank_cirrus, {G400, G480, G600, G768}},
        {"paradise:%u", {256, 512}, 1, {&S::is_paradise}, 4, svga_bank_paradise, {G400, G480, G480}},
        {"chips:%u", {256, 512}, 1, {&S::is_chips}, 16, svga_bank_chips, {G400, G480, G600}},
        {"et3000:%u", {512}, 1, {&S::is_tseng}, 64, svga_bank_tseng_et3000, {G350, G480, G600}},
        {"et4000:%u",
         {256, 512, 1024},
         1,
         {&S::is_tseng, &S::is_et4000},
         64,
         svga_bank_tseng_et4000,
         {G350, G480, G600, G768}},
        {"aheada:%u", {512}, 1, {&S::is_ahead_a}, 64, svga_bank_ahead_a, {G400, G480, G600}},
        {"aheadb:%u", {512}, 1, {&S::is_ahead_b}, 64, svga_bank_ahead_b, {G400, G480, G600}},
        {"oak:%u", {512, 1024}, 1, {&S::is_oak}, 64, svga_bank_oak, {{640, 400, 640, 480}, G480, G600, G800_480}},
    };
    return FAMILIES;
}

inline std::string adapter_name(const AdapterFamily& family, uint32_t kb) {
    char name[64];
    std::snprintf(name, sizeof name, family.adapter, kb);
    return name;
}

// The adapter pattern as a test name: "everex+trident8900:%u" gives
// "everex_trident8900", "vesa:%u:g4" gives "vesa_g4".
inline std::string adapter_test_name(const AdapterFamily& family) {
    std::string name;
    for (const char* c = family.adapter; *c; ++c) {
        if (*c == '%') ++c;  // the size
        else if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

// Boots a machine with the adapter and sets the kit to its start values.
inline void boot_adapter(const std::string& adapter) {
    MachineConfig config = test_config();
    std::string error;
    EXPECT_TRUE(config_parse_adapter(adapter.c_str(), config.adapter, error)) << error;
    test_boot(config);
    svga_init();
}
