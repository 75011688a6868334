// Mode sets of a chip's video BIOS.
#include "bios_modes.h"

const VgaPackedMode* chip_mode_find(const ChipModes& table, uint8_t number) {
    for (int i = 0; i < table.count; ++i)
        if (table.modes[i].bios_mode == number) return &table.modes[i];
    return nullptr;
}

bool chip_mode_fits(const VgaPackedMode& mode) {
    return static_cast<uint64_t>(mode.bytes_per_line) * mode.height <= vga_memory_bytes();
}

bool chip_mode_set(const ChipModes& table, uint8_t number) {
    // Bit 7 is masked off for the lookup, so 0xE1 finds mode 0x61 and keeps video memory.
    const VgaPackedMode* mode = chip_mode_find(table, number & 0x7F);
    if (!mode) return false;
    // A mode too big for video memory still counts as answered, so the standard BIOS does not take
    // it, but nothing changes.
    if (!chip_mode_fits(*mode)) return true;
    vga_set_packed_mode(*mode, !(number & 0x80));
    if (table.bank_reset) table.bank_reset();
    // The window bases are asked for again only after the bank registers are back at bank 0.
    vga_window_changed();
    return true;
}

bool chip_mode_call(const ChipModes& table, const BiosRegs& regs) {
    return reg_hi(regs.ax) == 0x00 && chip_mode_set(table, reg_lo(regs.ax));
}
