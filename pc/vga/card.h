// The standard VGA card's state and the functions its parts share.  Only
// files of pc/vga/ include this; personalities use chipset.h.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "../screen.h"
#include "chipset.h"

// Video memory comes zeroed from calloc and is not filled again: a block
// of megabytes is then pages the system zeroes when first touched, so a
// program that never draws (the packer) does not pay for them at start.
template <typename T>
struct VgaZeroedAllocator {
    using value_type = T;
    VgaZeroedAllocator() = default;
    template <typename U>
    VgaZeroedAllocator(const VgaZeroedAllocator<U>&) {}
    T* allocate(size_t n) {
        void* block = std::calloc(n, sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { std::free(block); }
    template <typename U>
    void construct(U* at) {
        ::new (static_cast<void*>(at)) U;  // already zero
    }
    template <typename U, typename V>
    void construct(U* at, V&& value) {
        ::new (static_cast<void*>(at)) U(static_cast<V&&>(value));
    }
    bool operator==(const VgaZeroedAllocator&) const { return true; }
};
using VgaMemory = std::vector<uint8_t, VgaZeroedAllocator<uint8_t>>;

constexpr int VGA_SEQ_COUNT = 5;     // sequencer 0-4
constexpr int VGA_GC_COUNT = 9;      // graphics controller 0-8
constexpr int VGA_CRTC_COUNT = 25;   // CRT controller 0-0x18
constexpr int VGA_ATTR_COUNT = 21;   // attribute controller 0-0x14

// Register indexes the card's parts look at (the map mask and the read map,
// which programs set too, are named in pc.h).
constexpr uint8_t SEQ_CLOCKING = 0x01;
constexpr uint8_t SEQ_MEMORY_MODE = 0x04;
constexpr uint8_t GC_MODE = 0x05;
constexpr uint8_t GC_MISC = 0x06;
constexpr uint8_t CRTC_VERTICAL_TOTAL = 0x06;
constexpr uint8_t CRTC_OVERFLOW = 0x07;
constexpr uint8_t CRTC_MAX_SCAN_LINE = 0x09;
constexpr uint8_t CRTC_CURSOR_START = 0x0A;
constexpr uint8_t CRTC_CURSOR_END = 0x0B;
constexpr uint8_t CRTC_START_HIGH = 0x0C;
constexpr uint8_t CRTC_START_LOW = 0x0D;
constexpr uint8_t CRTC_RETRACE_END = 0x11;
constexpr uint8_t CRTC_DISPLAY_END = 0x12;
constexpr uint8_t CRTC_OFFSET = 0x13;
constexpr uint8_t ATTR_MODE_CONTROL = 0x10;
constexpr uint8_t ATTR_COLOUR_SELECT = 0x14;

struct VgaRegisters {
    uint8_t misc;
    uint8_t seq_index, seq[VGA_SEQ_COUNT];
    uint8_t gc_index, gc[VGA_GC_COUNT];
    uint8_t crtc_index, crtc[VGA_CRTC_COUNT];
    uint8_t attr_index;        // bits 0-4 the register, bit 5 palette address source
    bool attr_expect_data;     // the 0x3C0 flip-flop
    uint8_t attr[VGA_ATTR_COUNT];
};

struct VgaDac {
    uint8_t rgb[256][3];       // 6-bit components
    uint8_t mask;              // pel mask, 0x3C6
    uint8_t write_index, read_index;
    uint8_t component;         // 0-2 within the entry being written or read
    uint8_t pending[3];        // an entry being written arrives whole after its third byte
    bool reading;              // 0x3C7 was written last
};

struct VgaCard {
    bool present;
    bool vga_bios;
    VgaRegisters regs;
    VgaDac dac;
    VgaMemory memory;             // plane p of plane offset o at o * 4 + p (chain-4 addresses are linear)
    uint32_t memory_mask;
    uint32_t read_base, write_base;
    const ChipsetPersonality* layers[CHIPSET_MAX_LAYERS];
    int layer_count;
    bool packed;                  // a packed Super VGA mode is on screen
    VgaPackedMode packed_mode;
    uint32_t packed_start;
    uint8_t font_height;          // character shapes the BIOS loaded: 8, 14 or 16
    uint16_t text_lines;          // scan lines of the text mode last set: 350 or 400
    uint32_t mode_serial;
    // Counts writes that may change what the screen shows (video memory,
    // the DAC, registers, the mode), so that a monitor renders again only
    // after one: a picture rendered at one count holds until it moves.
    uint64_t picture_changes;
    uint64_t dac_changes;         // those of them that were the DAC's
    // The picture last rendered, as DAC entries, and the count of changes
    // other than the DAC's when it was: a palette animation maps it through
    // the DAC again without rendering it anew.
    std::vector<uint8_t> rendered;
    uint64_t rendered_at;
};

extern VgaCard vga;

inline void vga_picture_changed() { ++vga.picture_changes; }
inline void vga_dac_changed() {
    ++vga.dac_changes;
    vga_picture_changed();
}

// registers.cpp: the ports of the sequencer, graphics controller, CRT
// controller, attribute controller and miscellaneous output.
void vga_registers_map();
void vga_attr_reset_flip_flop();

// window.cpp: the memory controller behind A0000-BFFFF.
void vga_window_map();
void vga_window_update();

// dac.cpp
void vga_dac_map();
void vga_dac_load_text_colours();
void vga_dac_load_mono();
void vga_dac_load_256_colours();

// retrace.cpp: input status 1 on the virtual clock.
void vga_retrace_map();

// geometry.cpp: the screen the registers describe.
enum class VgaLayout { text, chained, planar, packed };
struct VgaGeometry {
    VgaLayout layout;
    uint32_t width, height;    // pixels
    uint32_t start;            // text: byte offset; chained/planar: plane offset; packed: byte offset
    uint32_t stride;           // text: bytes per row; chained/planar: plane offsets per row; packed: bytes
    uint32_t columns, rows, char_height;  // text layout only
    bool colours_256;          // graphics with one byte per pixel
    bool blank;                // screen off (sequencer) or palette address source clear
};
VgaGeometry vga_geometry();
uint32_t vga_refresh_hz();

// modes.cpp: the standard modes' register values and what the BIOS data
// area says of them.
struct VgaModeBios {
    uint8_t columns;
    uint8_t rows;
    uint8_t char_height;
    uint16_t page_size;
    uint16_t cursor_shape;
    uint16_t crtc_port;
};
bool vga_mode_supported(uint8_t mode);
// Programs the registers of a standard mode (text modes in their 350- or
// 400-line form); nullptr for a mode the card does not have.
const VgaModeBios* vga_mode_program(uint8_t mode, uint16_t text_lines);
void vga_mode_clear_memory(uint8_t mode);

// bios_text.cpp: character shapes, text rows and the cursor.
void vga_text_load_font(uint8_t height);
void vga_text_set_cursor_shape(uint16_t shape);
const uint8_t* vga_font(uint8_t height);
uint16_t vga_rom_font_offset(uint8_t height);

// rom.cpp
void vga_rom_place(bool vga_bios);

// bios.cpp
void vga_bios_set_mode(uint8_t mode, bool clear);

// render_*.cpp: the picture at the geometry's size into `index`, one DAC
// entry a pixel (through the attribute palette in text modes); the DAC
// gives their colours (screen.cpp).
void vga_render_text(const VgaGeometry& g, uint8_t* index);
void vga_text_cells(const VgaGeometry& g, ScreenText& text);
void vga_render_graphics(const VgaGeometry& g, uint8_t* index);
// A DAC entry as 8-bit red, green, blue: v becomes (v << 2) | (v >> 4).
void vga_dac_rgb8(uint8_t index, uint8_t* rgb);
