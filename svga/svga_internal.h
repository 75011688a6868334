// The kit's own helpers: the VGA's ports and indexed registers, plain video
// BIOS calls, and the bank step of the current mode.
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "svga/svga.h"

constexpr uint16_t VGA_SEQUENCER = 0x3C4;     // index port; data at 0x3C5
constexpr uint16_t VGA_GRAPHICS = 0x3CE;      // index port; data at 0x3CF
constexpr uint16_t VGA_CRTC = 0x3D4;          // index port; data at 0x3D5 (colour)
constexpr uint16_t VGA_MISC_WRITE = 0x3C2;
constexpr uint16_t VGA_MISC_READ = 0x3CC;
constexpr uint16_t VGA_INPUT_STATUS = 0x3DA;  // input status 1 (colour)
constexpr uint8_t VGA_STATUS_RETRACE = 0x08;  // vertical retrace in progress

constexpr uint8_t SEQ_MAP_MASK = 0x02;
constexpr uint8_t GC_READ_MAP = 0x04;

inline uint8_t svga_reg_read(uint16_t index_port, uint8_t index) {
    port_out(index_port, index);
    return port_in(static_cast<uint16_t>(index_port + 1));
}

// Index and value go out together as one 16-bit write.
inline void svga_reg_write(uint16_t index_port, uint8_t index, uint8_t value) {
    port_out16(index_port, static_cast<uint16_t>(index | (value << 8)));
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
