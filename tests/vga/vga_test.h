// Helpers for the card's tests: BIOS calls, a rendered screen, and the
// 360x480 mode programmed register by register as the graphics kit does.
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "pc/screen.h"

inline BiosRegs vga_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint8_t* buffer = nullptr) {
    BiosRegs regs{};
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    regs.buffer = buffer;
    bios_video(regs);
    return regs;
}

inline ScreenImage vga_screen() {
    ScreenImage image;
    screen_render(image);
    return image;
}

inline uint32_t vga_pixel(const ScreenImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
}

// Mode 13h reprogrammed into 360x480 with four unchained planes.
inline void vga_program_360x480() {
    vga_call(0x0013);
    port_out16(0x3C4, 0x0604);  // chain-4 off
    port_out16(0x3C4, 0x0F02);  // all planes
    mem_fill(0xA000, 0, 0, 43200);
    port_out16(0x3C4, 0x0100);  // synchronous reset
    port_out(0x3C2, 0xE7);
    port_out16(0x3C4, 0x0300);  // restart
    port_out(0x3D4, 0x11);
    port_out(0x3D5, port_in(0x3D5) & 0x7F);
    static const uint8_t CRTC[17][2] = {
        {0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
        {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
        {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3},
    };
    for (const auto& r : CRTC) port_out16(0x3D4, static_cast<uint16_t>(r[1] << 8 | r[0]));
}
