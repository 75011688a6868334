// The standard VGA card's record, held by the machine record: its
// registers, DAC, video memory, chipset layers, each family's own state and
// the counts of changes to the picture.  card_record.h names it `vga` for
// the files of pc/vga/.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "chipset.h"
#include "chipsets/state.h"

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

constexpr int VGA_SEQ_COUNT = 5;    // sequencer 0-4
constexpr int VGA_GC_COUNT = 9;     // graphics controller 0-8
constexpr int VGA_CRTC_COUNT = 25;  // CRT controller 0-0x18
constexpr int VGA_ATTR_COUNT = 21;  // attribute controller 0-0x14

struct VgaRegisters {
    uint8_t misc;
    uint8_t seq_index, seq[VGA_SEQ_COUNT];
    uint8_t gc_index, gc[VGA_GC_COUNT];
    uint8_t crtc_index, crtc[VGA_CRTC_COUNT];
    uint8_t attr_index;     // bits 0-4 the register, bit 5 palette address source
    bool attr_expect_data;  // the 0x3C0 flip-flop
    uint8_t attr[VGA_ATTR_COUNT];
};

struct VgaDac {
    uint8_t rgb[256][3];  // 6-bit components
    uint8_t mask;         // pel mask, 0x3C6
    uint8_t write_index, read_index;
    uint8_t component;   // 0-2 within the entry being written or read
    uint8_t pending[3];  // an entry being written arrives whole after its third byte
    bool reading;        // 0x3C7 was written last
};

// window.cpp's decode of the memory controller's registers, redone whenever
// one of them changes.
enum class VgaWindowAccess { linear, odd_even, planar };
struct VgaWindowDecode {
    uint32_t first, end;  // linear addresses the window answers
    VgaWindowAccess access;
    uint8_t map_mask;
    uint8_t read_plane;
};

enum class VgaLayout { text, chained, planar, packed };

// screen.cpp's count of the screen's shapes: the shape and the card's mode
// serial it last saw.
struct VgaScreenShape {
    VgaLayout layout;
    uint32_t width, height;
    bool operator==(const VgaScreenShape&) const = default;
};
struct VgaShapeCount {
    VgaScreenShape last_shape;
    uint32_t last_mode_serial;
    uint32_t serial;
};

struct VgaCard {
    bool present;
    bool vga_bios;
    VgaRegisters regs;
    VgaDac dac;
    VgaMemory memory;  // plane p of plane offset o at o * 4 + p (chain-4 addresses are linear)
    uint32_t memory_mask;
    uint32_t read_base, write_base;
    const ChipsetPersonality* layers[CHIPSET_MAX_LAYERS];
    int layer_count;
    bool packed;  // a packed Super VGA mode is on screen
    VgaPackedMode packed_mode;
    uint32_t packed_start;
    uint8_t font_height;  // character shapes the BIOS loaded: 8, 14 or 16
    uint16_t text_lines;  // scan lines of the text mode last set: 350 or 400
    uint32_t mode_serial;
    // Counts writes that may change what the screen shows (video memory,
    // the DAC, registers, the mode), so that a monitor renders again only
    // after one: a picture rendered at one count holds until it moves.
    uint64_t picture_changes;
    uint64_t dac_changes;  // those of them that were the DAC's
    // The picture last rendered, as DAC entries, and the count of changes
    // other than the DAC's when it was: a palette animation maps it through
    // the DAC again without rendering it anew.
    std::vector<uint8_t> rendered;
    uint64_t rendered_at;
    VgaWindowDecode window;
    VgaShapeCount shapes;
    ChipsetStates chipsets;  // each chipset family's own state
};
