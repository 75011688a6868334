// The video card (DOSPC_ADAPTER): parts joined by '+', each a name from the
// chipset registry with ':' fields for video memory and VESA granularity.
#include <string>
#include <vector>

#include "config.h"
#include "config_parse.h"
#include "vga/chipsets/registry.h"

namespace {

bool valid_vesa_granularity_kb(uint32_t kb) { return kb == 4 || kb == 16 || kb == 64; }

bool valid_memory_kb(uint32_t kb) {
    for (size_t i = 0; i < CHIPSET_REGISTRY_COUNT; ++i)
        if (chipset_has_memory(CHIPSET_REGISTRY[i], kb)) return true;
    return false;
}

std::string names_of(ChipsetKind kind) {
    std::string names;
    for (size_t i = 0; i < CHIPSET_REGISTRY_COUNT; ++i) {
        const ChipsetEntry& entry = CHIPSET_REGISTRY[i];
        if (entry.kind != kind || entry.personality == &CHIPSET_VGA) continue;
        names += names.empty() ? "" : ", ";
        names += entry.name;
    }
    return names;
}

std::string adapter_help() {
    return "none, vga, vesa or a chipset (" + names_of(ChipsetKind::chip) +
           "), each with :KB of video memory (256, 512, 1024, 2048, as far as the card had it), joined by + "
           "(everex+trident8900, et4000:1024+vesa), and :gN for the VESA window granularity (vesa:1024:g4)";
}

// What has been read of the parts so far.
struct AdapterParts {
    bool have_chip = false;
    bool have_memory = false;
    const ChipsetEntry* vesa = nullptr;         // the VESA BIOS named
    const ChipsetEntry* bios_family = nullptr;  // a family's BIOS named
};

// The ':' fields after a part's name.
std::vector<std::string> part_fields(const std::string& part) {
    std::vector<std::string> fields;
    for (size_t p = part.find(':'); p != std::string::npos;) {
        size_t q = part.find(':', p + 1);
        fields.push_back(part.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1));
        p = q;
    }
    return fields;
}

// A part's name: the chip, a VESA BIOS, or a family's BIOS on the chip that
// follows ("everex+trident8900").
bool read_part_name(const ChipsetEntry& entry, bool more_parts, AdapterConfig& adapter, AdapterParts& parts) {
    if (entry.kind == ChipsetKind::vesa_bios) {
        if (adapter.vesa) return false;
        adapter.vesa = true;
        parts.vesa = &entry;
    } else if (entry.kind == ChipsetKind::chip && entry.bios_on_other_chips && more_parts) {
        if (adapter.everex_bios || parts.have_chip) return false;
        adapter.everex_bios = true;
        parts.bios_family = &entry;
    } else if (entry.kind == ChipsetKind::chip) {
        if (parts.have_chip) return false;
        parts.have_chip = true;
        adapter.chip = entry.name;
        if (entry.bios_on_other_chips) {
            adapter.everex_bios = true;
            parts.bios_family = &entry;
        }
    } else {
        return false;
    }
    return true;
}

bool read_part_field(const std::string& field, const ChipsetEntry& entry, AdapterConfig& adapter, AdapterParts& parts) {
    uint32_t value = 0;
    if (!field.empty() && field[0] == 'g' && entry.kind == ChipsetKind::vesa_bios) {
        if (!config_parse_unsigned(field.substr(1), value) || !valid_vesa_granularity_kb(value)) return false;
        adapter.vesa_granularity_kb = static_cast<uint16_t>(value);
        return true;
    }
    if (!config_parse_unsigned(field, value) || !valid_memory_kb(value)) return false;
    if (parts.have_memory && adapter.memory_kb != value) return false;
    adapter.memory_kb = value;
    parts.have_memory = true;
    return true;
}

bool read_parts(const std::string& all, AdapterConfig& adapter, AdapterParts& parts) {
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('+', start);
        if (end == std::string::npos) end = all.size();
        std::string part = all.substr(start, end - start);
        start = end + 1;
        const ChipsetEntry* entry = chipset_find(part.substr(0, part.find(':')));
        if (!entry || !read_part_name(*entry, start <= all.size(), adapter, parts)) return false;
        for (const std::string& field : part_fields(part))
            if (!read_part_field(field, *entry, adapter, parts)) return false;
    }
    return true;
}

// A family's BIOS without a chip of its own is on the family's chip.
void settle_chip(AdapterConfig& adapter, const AdapterParts& parts) {
    if (parts.bios_family && chipset_find(adapter.chip)->personality == &CHIPSET_VGA)
        adapter.chip = parts.bios_family->name;
}

// A VESA BIOS alone sits on a plain VGA with the sizes and default the
// registry gives it; with a chip, the chip's sizes hold.
bool settle_memory(AdapterConfig& adapter, const AdapterParts& parts) {
    const ChipsetEntry* chip = chipset_find(adapter.chip);
    const ChipsetEntry* memory = parts.vesa && chip->personality == &CHIPSET_VGA ? parts.vesa : chip;
    if (!parts.have_memory) adapter.memory_kb = memory->default_memory_kb;
    return chipset_has_memory(*memory, adapter.memory_kb);
}

}  // namespace

bool config_parse_adapter(const char* text, AdapterConfig& adapter, std::string& error) {
    adapter = AdapterConfig{};
    std::string all(text);
    error = std::string("DOSPC_ADAPTER: \"") + all + "\" is not a card; it takes " + adapter_help();
    const ChipsetEntry* whole = chipset_find(all);
    if (whole && whole->kind == ChipsetKind::none) {
        adapter.vga_bios = false;
        return true;
    }
    AdapterParts parts;
    if (!read_parts(all, adapter, parts)) return false;
    settle_chip(adapter, parts);
    if (!settle_memory(adapter, parts)) return false;
    error.clear();
    return true;
}
