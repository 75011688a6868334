// Real-mode memory: 1 MB, with the video card's windows (A0000-BFFFF) routed
// through its memory controller.
#pragma once

#include <cstdint>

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

void memory_init();
void memory_map_video(const VideoWindow& window);
// Plain RAM/ROM outside the video windows, for devices that place ROM bytes
// or keep BIOS data.
uint8_t* memory_linear(uint32_t address);
inline uint32_t memory_address(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & (MEMORY_SIZE - 1);
}

// BIOS data area (segment 0x40) offsets.
constexpr uint16_t BDA_SEGMENT = 0x40;
constexpr uint16_t BDA_EQUIPMENT = 0x10;
constexpr uint16_t BDA_VIDEO_MODE = 0x49;
constexpr uint16_t BDA_COLUMNS = 0x4A;
constexpr uint16_t BDA_PAGE_SIZE = 0x4C;
constexpr uint16_t BDA_CURSOR_POS = 0x50;
constexpr uint16_t BDA_CURSOR_SHAPE = 0x60;
constexpr uint16_t BDA_CRTC_PORT = 0x63;
constexpr uint16_t BDA_TICKS = 0x6C;
constexpr uint16_t BDA_MIDNIGHT = 0x70;
constexpr uint16_t BDA_ROWS_MINUS_ONE = 0x84;
constexpr uint16_t BDA_CHAR_HEIGHT = 0x85;
constexpr uint16_t BDA_VIDEO_CONTROL = 0x87;
constexpr uint16_t BDA_VIDEO_SWITCHES = 0x88;
constexpr uint16_t BDA_VGA_FLAGS = 0x89;

uint8_t bda_read8(uint16_t offset);
void bda_write8(uint16_t offset, uint8_t value);
uint16_t bda_read16(uint16_t offset);
void bda_write16(uint16_t offset, uint16_t value);
