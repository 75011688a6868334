// Pixel runs and clearing: everything that writes video memory through the
// window at A000, selecting the bank first.
#include <algorithm>

#include "svga/svga.h"
#include "svga/svga_internal.h"

namespace {

constexpr uint32_t WINDOW_BYTES = 0x10000;
constexpr uint32_t PLANES = 4;
constexpr int16_t PLANAR_MODE = 6;

bool op_writes(uint16_t op) { return op == SVGA_OP_XOR || op == SVGA_OP_OR || op == SVGA_OP_COPY; }

// Puts `count` pixels, taking every `stride`-th one, on the window bytes
// from `offset` on, combined with the screen bytes as the operation says.
void row_apply(uint32_t offset, const uint8_t* pixels, uint32_t stride, uint32_t count, uint16_t op) {
    if (op == SVGA_OP_COPY && stride == 1) {
        mem_write_block(MEM_GRAPHICS_SEGMENT, static_cast<uint16_t>(offset), pixels, count);
        return;
    }
    constexpr uint32_t CHUNK = 256;
    uint8_t screen[CHUNK];
    for (uint32_t done = 0; done < count; done += CHUNK) {
        uint32_t piece = std::min(CHUNK, count - done);
        auto at = static_cast<uint16_t>(offset + done);
        if (op != SVGA_OP_COPY) mem_read_block(MEM_GRAPHICS_SEGMENT, at, screen, piece);
        for (uint32_t i = 0; i < piece; ++i) {
            uint8_t pixel = pixels[(done + i) * stride];
            if (op == SVGA_OP_XOR) screen[i] ^= pixel;
            else if (op == SVGA_OP_OR) screen[i] |= pixel;
            else screen[i] = pixel;
        }
        mem_write_block(MEM_GRAPHICS_SEGMENT, at, screen, piece);
    }
}

// One byte per pixel: a run that passes the end of the window goes on at
// offset 0 of the next bank.
void row_write_packed(uint32_t bank, uint32_t offset, uint32_t count, const uint8_t* pixels, uint16_t op) {
    while (count > 0) {
        uint32_t piece = std::min(count, WINDOW_BYTES - offset);
        svga_select_bank(static_cast<uint16_t>(bank));
        if (op_writes(op)) row_apply(offset, pixels, 1, piece, op);
        pixels += piece;
        count -= piece;
        ++bank;
        offset = 0;
    }
}

// The 360x480 mode: pixel x lies in plane x mod 4 at byte x div 4 of the
// row.  Each plane is written on its own through the map mask (and read,
// for XOR and OR, through the read map select); all four planes are
// enabled again afterwards, as mode setting leaves them.
void row_write_planar(uint16_t bank, uint32_t row_offset, int16_t x, uint32_t count, const uint8_t* pixels,
                      uint16_t op) {
    svga_select_bank(bank);
    if (!op_writes(op)) return;
    for (uint32_t plane = 0; plane < PLANES; ++plane) {
        uint32_t first = (plane - static_cast<uint32_t>(x)) % PLANES;  // first pixel in this plane
        if (first >= count) continue;
        uint32_t n = (count - first + PLANES - 1) / PLANES;
        uint32_t byte = row_offset + static_cast<uint32_t>(x + static_cast<int32_t>(first)) / PLANES;
        svga_reg_write(PORT_VGA_SEQUENCER, SEQ_MAP_MASK, static_cast<uint8_t>(1 << plane));
        svga_reg_write(PORT_VGA_GRAPHICS, GC_READ_MAP, static_cast<uint8_t>(plane));
        row_apply(byte, pixels + first, PLANES, n, op);
    }
    svga_reg_write(PORT_VGA_SEQUENCER, SEQ_MAP_MASK, 0x0F);
    svga_reg_write(PORT_VGA_GRAPHICS, GC_READ_MAP, 0);
}

// Reads `count` pixels of a packed row from the window bytes at `offset` of
// `bank` on, going on at offset 0 of the next bank past the window's end.
void row_read_packed(uint32_t bank, uint32_t offset, uint32_t count, uint8_t* pixels) {
    while (count > 0) {
        uint32_t piece = std::min(count, WINDOW_BYTES - offset);
        svga_select_bank(static_cast<uint16_t>(bank));
        mem_read_block(MEM_GRAPHICS_SEGMENT, static_cast<uint16_t>(offset), pixels, piece);
        pixels += piece;
        count -= piece;
        ++bank;
        offset = 0;
    }
}

// The 360x480 mode read one plane at a time through the read map select.
void row_read_planar(uint16_t bank, uint32_t row_offset, int16_t x, uint32_t count, uint8_t* pixels) {
    svga_select_bank(bank);
    for (uint32_t plane = 0; plane < PLANES; ++plane) {
        uint32_t first = (plane - static_cast<uint32_t>(x)) % PLANES;
        if (first >= count) continue;
        uint32_t byte = row_offset + static_cast<uint32_t>(x + static_cast<int32_t>(first)) / PLANES;
        svga_reg_write(PORT_VGA_GRAPHICS, GC_READ_MAP, static_cast<uint8_t>(plane));
        for (uint32_t i = first; i < count; i += PLANES, ++byte)
            pixels[i] = mem_read8(MEM_GRAPHICS_SEGMENT, static_cast<uint16_t>(byte));
    }
    svga_reg_write(PORT_VGA_GRAPHICS, GC_READ_MAP, 0);
}

}  // namespace

void svga_read_row(int16_t x, int16_t y, uint16_t count, uint8_t* pixels) {
    if (count == 0 || y < 0 || y >= SVGA_ROW_TABLE_SIZE) return;
    const SvgaRowStart& start = svga_row_table[y];
    if (svga_mode == PLANAR_MODE) {
        row_read_planar(start.bank, start.offset, x, count, pixels);
        return;
    }
    int32_t sum = static_cast<int32_t>(start.offset) + x;
    row_read_packed(static_cast<uint32_t>(start.bank + (sum >> 16)), static_cast<uint32_t>(sum) & 0xFFFF, count,
                    pixels);
}

void svga_write_row(int16_t x, int16_t y, uint16_t count, const uint8_t* pixels, uint16_t op) {
    if (count == 0) return;
    // Rows outside the table have no start to write from.
    if (y < 0 || y >= SVGA_ROW_TABLE_SIZE) return;
    const SvgaRowStart& start = svga_row_table[y];
    if (svga_mode == PLANAR_MODE) {
        row_write_planar(start.bank, start.offset, x, count, pixels, op);
        return;
    }
    // Past 16 bits the run starts in the following bank.
    int32_t sum = static_cast<int32_t>(start.offset) + x;
    uint32_t bank = static_cast<uint32_t>(start.bank + (sum >> 16));
    row_write_packed(bank, static_cast<uint32_t>(sum) & 0xFFFF, count, pixels, op);
}

void svga_clear_video_memory(uint8_t value) {
    uint32_t step = svga_step_kb();
    uint32_t banks = svga_video_memory_kb() / step;
    uint32_t bytes = step >= 64 ? WINDOW_BYTES : step * 1024;
    for (uint32_t bank = 0; bank < banks; ++bank) {
        svga_select_bank(static_cast<uint16_t>(bank));
        mem_fill(MEM_GRAPHICS_SEGMENT, 0, value, bytes);
    }
}
