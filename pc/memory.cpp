/*
 * Keeps the 1 MB of real-mode memory in the machine record and sends every access whose linear
 * address falls in A0000-BFFFF to the video card's controller functions, once memory_map_video has
 * installed them; until then the windows are plain bytes. Byte reads and writes choose one side
 * per address, 16-bit accesses are two byte accesses with the low byte first, and block copies and
 * fills are cut into pieces that each lie wholly on one side. Every access that reaches the card
 * first gives a pending break its chance.
 */
#include "memory.h"

#include <cstring>
#include <vector>

#include "clock.h"
#include "machine_state.h"
#include "pc.h"

namespace {

// Memory's state lives in the machine record.
constexpr MemoryState& memory = the_machine.memory;

bool memory_in_video(uint32_t address) {
    // A null read8 means no controller is mapped, so the window reads and writes as plain RAM.
    return address >= VIDEO_WINDOW_FIRST && address < VIDEO_WINDOW_END && memory.video.read8;
}

// A video memory access is where a busy program (a decoder filling the
// screen) meets the machine: a pending break is acted on there.
bool memory_video_access(uint32_t address) {
    if (!memory_in_video(address)) return false;
    clock_check_break_at_access();
    return true;
}

// Splits a linear block into pieces that lie wholly inside or outside the
// video windows, wrapping at 1 MB as real mode does.
template <typename InVideo, typename Outside>
void memory_for_each_piece(uint32_t address, uint32_t count, InVideo in_video, Outside outside) {
    uint32_t done = 0;
    while (done < count) {
        // Example: address FFFF0 with 0x20 bytes done gives 0x100010, which the mask turns into
        // 0x00010.
        uint32_t a = (address + done) & (MEMORY_SIZE - 1);
        uint32_t limit;
        if (a < VIDEO_WINDOW_FIRST) limit = VIDEO_WINDOW_FIRST;
        else if (a < VIDEO_WINDOW_END) limit = VIDEO_WINDOW_END;
        else limit = MEMORY_SIZE;
        // Example: a block at 9FFF0 of 0x40 bytes gives 0x10 bytes of RAM up to A0000, then 0x30
        // bytes for the card, so the card never gets a block crossing VIDEO_WINDOW_END.
        uint32_t piece = limit - a;
        if (piece > count - done) piece = count - done;
        // The break check runs once per piece, not once per byte.
        if (memory_video_access(a)) in_video(a, done, piece);
        else outside(a, done, piece);
        done += piece;
    }
}

}  // namespace

void memory_init() { memory = MemoryState{}; }

void memory_map_video(const VideoWindow& window) { memory.video = window; }

// Masked like memory_address, and never sent to the card, even inside the windows.
uint8_t* memory_linear(uint32_t address) { return &memory.bytes[address & (MEMORY_SIZE - 1)]; }

uint8_t mem_read8(uint16_t segment, uint16_t offset) {
    uint32_t a = memory_address(segment, offset);
    return memory_video_access(a) ? memory.video.read8(a) : memory.bytes[a];
}

void mem_write8(uint16_t segment, uint16_t offset, uint8_t value) {
    uint32_t a = memory_address(segment, offset);
    if (memory_video_access(a)) memory.video.write8(a, value);
    else memory.bytes[a] = value;
}

uint16_t mem_read16(uint16_t segment, uint16_t offset) {
    // The high byte's offset wraps inside the segment: offset FFFF takes it from offset 0.
    return static_cast<uint16_t>(mem_read8(segment, offset) |
                                 (mem_read8(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void mem_write16(uint16_t segment, uint16_t offset, uint16_t value) {
    mem_write8(segment, offset, static_cast<uint8_t>(value & 0xFF));
    mem_write8(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void mem_read_block(uint16_t segment, uint16_t offset, uint8_t* dest, uint32_t count) {
    memory_for_each_piece(
        memory_address(segment, offset), count,
        [&](uint32_t a, uint32_t done, uint32_t n) { memory.video.read_block(a, dest + done, n); },
        [&](uint32_t a, uint32_t done, uint32_t n) { std::memcpy(dest + done, &memory.bytes[a], n); });
}

void mem_write_block(uint16_t segment, uint16_t offset, const uint8_t* src, uint32_t count) {
    memory_for_each_piece(
        memory_address(segment, offset), count,
        [&](uint32_t a, uint32_t done, uint32_t n) { memory.video.write_block(a, src + done, n); },
        [&](uint32_t a, uint32_t done, uint32_t n) { std::memcpy(&memory.bytes[a], src + done, n); });
}

void mem_fill(uint16_t segment, uint16_t offset, uint8_t value, uint32_t count) {
    memory_for_each_piece(
        memory_address(segment, offset), count,
        [&](uint32_t a, uint32_t, uint32_t n) { memory.video.fill(a, value, n); },
        [&](uint32_t a, uint32_t, uint32_t n) { std::memset(&memory.bytes[a], value, n); });
}

uint8_t bda_read8(uint16_t offset) { return mem_read8(BDA_SEGMENT, offset); }
void bda_write8(uint16_t offset, uint8_t value) { mem_write8(BDA_SEGMENT, offset, value); }
uint16_t bda_read16(uint16_t offset) { return mem_read16(BDA_SEGMENT, offset); }
void bda_write16(uint16_t offset, uint16_t value) { mem_write16(BDA_SEGMENT, offset, value); }
