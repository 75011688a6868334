// The memory controller: how the CPU's window at A0000-BFFFF reaches video
// memory.  The graphics controller's memory map select places the window
// (A0000 128 KB, A0000 64 KB, B0000 32 KB or B8000 32 KB); outside it the bus
// reads 0xFF and drops writes.  Chipset layers move the window over video
// memory with separate read and write bases (bank decode).
//
// Video memory holds the four planes interleaved, plane p of plane offset o
// at byte o * 4 + p, so that chain-4 and packed Super VGA addresses are
// plain byte addresses: their block writes are one memcpy.  Planar (chain-4
// off) accesses go to plane offset base + window offset, through the map
// mask on writes and the read map select on reads.  Text (odd/even) memory
// is kept as the CPU sees it: character and attribute bytes side by side.
// Writes are plain CPU writes (write mode 0 with set/reset off, no rotation,
// no logical operation, all bits): the only kind the system's programs use.
#include <cstring>

#include "../memory.h"
#include "card.h"

namespace {

constexpr VgaWindowDecode& window = vga.window;

uint8_t* vga_byte(uint32_t index) { return &vga.memory[index & vga.memory_mask]; }

bool window_plane_enabled(uint32_t cpu_address) {
    switch (window.access) {
    case VgaWindowAccess::linear: return window.map_mask & (1u << (cpu_address & 3));
    case VgaWindowAccess::odd_even: return window.map_mask & (1u << (cpu_address & 1));
    case VgaWindowAccess::planar: return true;
    }
    return true;
}

uint8_t window_read8(uint32_t address) {
    if (address < window.first || address >= window.end) return 0xFF;
    uint32_t a = vga.read_base + (address - window.first);
    if (window.access == VgaWindowAccess::planar) return *vga_byte(a * 4 + window.read_plane);
    return *vga_byte(a);
}

void window_write8(uint32_t address, uint8_t value) {
    if (address < window.first || address >= window.end) return;
    vga_picture_changed();
    uint32_t a = vga.write_base + (address - window.first);
    if (window.access != VgaWindowAccess::planar) {
        if (window_plane_enabled(a)) *vga_byte(a) = value;
        return;
    }
    for (uint32_t p = 0; p < 4; ++p)
        if (window.map_mask & (1u << p)) *vga_byte(a * 4 + p) = value;
}

// The part of [address, address + count) inside the window, as a window
// offset and length; false when none of it is.
bool window_clip(uint32_t address, uint32_t count, uint32_t& skip, uint32_t& offset, uint32_t& length) {
    uint32_t from = address < window.first ? window.first : address;
    uint32_t to = address + count > window.end ? window.end : address + count;
    if (from >= to) return false;
    skip = from - address;
    offset = from - window.first;
    length = to - from;
    return true;
}

bool window_linear_fast() { return window.access == VgaWindowAccess::linear && (window.map_mask & 0x0F) == 0x0F; }

// Copies between a buffer and video memory at `index`, wrapping at the end
// of video memory.
template <typename Copy>
void window_wrapped(uint32_t index, uint32_t length, Copy copy) {
    uint32_t size = vga.memory_mask + 1;
    uint32_t done = 0;
    while (done < length) {
        uint32_t at = (index + done) & vga.memory_mask;
        uint32_t piece = size - at < length - done ? size - at : length - done;
        copy(at, done, piece);
        done += piece;
    }
}

void window_read_block(uint32_t address, uint8_t* dest, uint32_t count) {
    uint32_t skip, offset, length;
    if (!window_clip(address, count, skip, offset, length) || window.access != VgaWindowAccess::linear) {
        for (uint32_t i = 0; i < count; ++i) dest[i] = window_read8(address + i);
        return;
    }
    std::memset(dest, 0xFF, count);
    window_wrapped(vga.read_base + offset, length, [&](uint32_t at, uint32_t done, uint32_t n) {
        std::memcpy(dest + skip + done, &vga.memory[at], n);
    });
}

void window_write_block(uint32_t address, const uint8_t* src, uint32_t count) {
    uint32_t skip, offset, length;
    if (!window_clip(address, count, skip, offset, length)) return;
    vga_picture_changed();
    if (!window_linear_fast()) {
        for (uint32_t i = 0; i < length; ++i) window_write8(address + skip + i, src[skip + i]);
        return;
    }
    window_wrapped(vga.write_base + offset, length,
                   [&](uint32_t at, uint32_t done, uint32_t n) { std::memcpy(&vga.memory[at], src + skip + done, n); });
}

void window_fill(uint32_t address, uint8_t value, uint32_t count) {
    uint32_t skip, offset, length;
    if (!window_clip(address, count, skip, offset, length)) return;
    vga_picture_changed();
    if (!window_linear_fast()) {
        for (uint32_t i = 0; i < length; ++i) window_write8(address + skip + i, value);
        return;
    }
    window_wrapped(vga.write_base + offset, length,
                   [&](uint32_t at, uint32_t, uint32_t n) { std::memset(&vga.memory[at], value, n); });
}

}  // namespace

void vga_window_map() {
    memory_map_video({window_read8, window_write8, window_read_block, window_write_block, window_fill});
}

void vga_window_update() {
    const VgaRegisters& r = vga.regs;
    static const uint32_t MAP_FIRST[4] = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
    static const uint32_t MAP_END[4] = {0xC0000, 0xB0000, 0xB8000, 0xC0000};
    uint8_t map = (r.gc[GC_MISC] >> 2) & 3;
    window.first = MAP_FIRST[map];
    window.end = MAP_END[map];
    uint8_t memory_mode = r.seq[SEQ_MEMORY_MODE];
    window.access = (memory_mode & 0x08)    ? VgaWindowAccess::linear
                    : !(memory_mode & 0x04) ? VgaWindowAccess::odd_even
                                            : VgaWindowAccess::planar;
    window.map_mask = r.seq[SEQ_MAP_MASK] & 0x0F;
    window.read_plane = r.gc[GC_READ_MAP] & 3;
}

void vga_window_changed() {
    vga_picture_changed();  // chipset registers may also move the display start
    vga.read_base = vga.write_base = 0;
    for (int i = 0; i < vga.layer_count; ++i) {
        uint32_t read_base = 0, write_base = 0;
        if (vga.layers[i]->window_bases && vga.layers[i]->window_bases(read_base, write_base)) {
            vga.read_base = read_base;
            vga.write_base = write_base;
            break;
        }
    }
    vga_window_update();
}

uint32_t vga_memory_bytes() { return static_cast<uint32_t>(vga.memory.size()); }
