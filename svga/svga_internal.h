// The kit's own helpers: the VGA's indexed registers, plain video BIOS
// calls, and the bank step of the current mode (the port numbers are the
// surface's).
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "svga/svga.h"

inline uint8_t svga_reg_read(uint16_t index_port, uint8_t index) {
    port_out(index_port, index);
    return port_in(static_cast<uint16_t>(index_port + 1));
}

// Index and value go out together as one 16-bit write.
inline void svga_reg_write(uint16_t index_port, uint8_t index, uint8_t value) {
    port_out16(index_port, static_cast<uint16_t>(index | (value << 8)));
}

// The Tseng ET4000's extension key: opens its extended registers.
inline void svga_tseng_key() {
    port_out(PORT_HERCULES_CONFIG, 0x03);
    port_out(PORT_CGA_MODE_CONTROL, 0xA0);
}

// Video BIOS call with only AX, BX, CX set (DX, buffer and the rest zero).
inline BiosRegs svga_bios(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0) {
    BiosRegs regs{};
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    bios_video(regs);
    return regs;
}

// The bank step of the current mode in KB; before any mode set has told
// it, a whole 64 KB window.
inline uint32_t svga_step_kb() { return svga_granularity_kb ? svga_granularity_kb : 64; }
