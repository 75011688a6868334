// Packed 256-colour Super VGA modes, as a chip BIOS or the VESA BIOS sets
// them: one byte per pixel from the display start, rows a logical line
// apart, the window chain-4 addressed so the window's bytes are video
// memory's bytes.
#include <cstring>

#include "../memory.h"
#include "card.h"

void vga_set_packed_mode(const VgaPackedMode& mode, bool clear) {
    vga_bios_set_mode(0x13, false);
    vga.packed = true;
    vga.packed_mode = mode;
    vga.packed_start = 0;
    vga_picture_changed();
    if (clear) std::memset(vga.memory.data(), 0, vga.memory.size());
    bda_write8(BDA_VIDEO_MODE, mode.bios_mode);
    bda_write16(BDA_COLUMNS, static_cast<uint16_t>(mode.width / 8));
    bda_write8(BDA_ROWS_MINUS_ONE, static_cast<uint8_t>(mode.text_rows - 1));
    bda_write8(BDA_CHAR_HEIGHT, mode.char_height);
    uint8_t control = bda_read8(BDA_VIDEO_CONTROL);
    bda_write8(BDA_VIDEO_CONTROL, static_cast<uint8_t>(clear ? control & 0x7F : control | 0x80));
    ++vga.mode_serial;
}

const VgaPackedMode* vga_packed_mode() { return vga.packed ? &vga.packed_mode : nullptr; }

void vga_set_display_start(uint32_t byte_offset) {
    vga.packed_start = byte_offset;
    vga_picture_changed();
}
