// The card as a whole: built afresh at every boot (registers, DAC, video
// memory, chipset layers), starting in the 80-column colour text mode with
// the rows the machine is configured for, as the BIOS data area says.
#include "../machine.h"
#include "../memory.h"
#include "card.h"

namespace {

// The start-up text screen: 25 rows of the 8x16 font on 400 lines, 43 rows
// of the 8x8 font on 350 lines, or 50 rows of it on 400 lines, as a DOS
// mode command leaves it (cursor emulation off for the 8x8 font).
void card_boot_text_mode(int text_rows) {
    uint8_t flags = bda_read8(BDA_VGA_FLAGS);
    bda_write8(BDA_VGA_FLAGS, static_cast<uint8_t>((flags & 0x6F) | (text_rows == 43 ? 0x00 : 0x10)));
    bda_write8(BDA_VIDEO_CONTROL, static_cast<uint8_t>(bda_read8(BDA_VIDEO_CONTROL) & ~0x01));
    vga_bios_set_mode(0x03, true);
    if (text_rows <= 25) return;
    vga_text_load_font(8);
    bda_write8(BDA_VIDEO_CONTROL, static_cast<uint8_t>(bda_read8(BDA_VIDEO_CONTROL) | 0x01));
    vga_text_set_cursor_shape(0x0607);
}

}  // namespace

void vga_attach(const MachineConfig& config) {
    const AdapterConfig& adapter = config.adapter;
    uint32_t memory_kb = adapter.vga_bios ? adapter.memory_kb : 256;
    if (memory_kb < 256 || (memory_kb & (memory_kb - 1))) memory_kb = 256;  // the window wraps at a power of two
    vga = VgaCard{};
    vga.present = true;
    vga.vga_bios = adapter.vga_bios;
    vga.memory = VgaMemory(static_cast<size_t>(memory_kb) * 1024);
    vga.memory_mask = memory_kb * 1024 - 1;
    vga.dac.mask = 0xFF;
    vga_registers_map();
    vga_dac_map();
    vga_retrace_map();
    vga_window_map();
    vga_rom_place(adapter.vga_bios);
    if (adapter.vga_bios) vga.layer_count = chipset_layers(adapter, vga.layers);
    for (int i = 0; i < vga.layer_count; ++i)
        if (vga.layers[i]->attach) vga.layers[i]->attach(adapter);
    card_boot_text_mode(config.text_rows);
}
