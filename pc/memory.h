// Real-mode memory: 1 MB, with the video card's windows (A0000-BFFFF) routed
// through its memory controller.
#pragma once

#include <cstdint>
#include <vector>

#include "pc.h"

constexpr uint32_t MEMORY_SIZE = 0x100000;
constexpr uint32_t VIDEO_WINDOW_FIRST = 0xA0000;
constexpr uint32_t VIDEO_WINDOW_END = 0xC0000;

// The card's memory controller.  Addresses are linear (A0000 to BFFFF); a
// block never crosses VIDEO_WINDOW_END.
struct VideoWindow {
    uint8_t (*read8)(uint32_t address);
    void (*write8)(uint32_t address, uint8_t value);
    void (*read_block)(uint32_t address, uint8_t* dest, uint32_t count);
    void (*write_block)(uint32_t address, const uint8_t* src, uint32_t count);
    void (*fill)(uint32_t address, uint8_t value, uint32_t count);
};

// Memory's state: the bytes, and the card's controller behind the windows.
struct MemoryState {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(MEMORY_SIZE);
    VideoWindow video{};
};

void memory_init();
void memory_map_video(const VideoWindow& window);
// Plain RAM/ROM outside the video windows, for devices that place ROM bytes
// or keep BIOS data.
uint8_t* memory_linear(uint32_t address);
inline uint32_t memory_address(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & (MEMORY_SIZE - 1);
}

// The BIOS data area's offsets are named in pc.h.
uint8_t bda_read8(uint16_t offset);
void bda_write8(uint16_t offset, uint8_t value);
uint16_t bda_read16(uint16_t offset);
void bda_write16(uint16_t offset, uint16_t value);
