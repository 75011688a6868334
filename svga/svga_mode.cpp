// Mode setting: turns a kit mode into a VESA mode, a mode of the chipset's
// own video BIOS or a plain VGA mode, records its geometry, builds the row
// table and clears video memory.
#include <cstdlib>

#include "svga/svga.h"
#include "svga/svga_internal.h"

namespace {

// Kit modes 1 to 4: nominal width and VESA mode number.
constexpr uint16_t NOMINAL_WIDTH[4] = {640, 640, 800, 1024};
constexpr uint16_t VESA_MODE[4] = {0x100, 0x101, 0x103, 0x105};
constexpr uint16_t VESA_MODE_1280 = 0x107;

// One chipset BIOS mode: AX (and BX) of the mode call, and the width and
// bytes per line it gives where they differ from the nominal width (0:
// nominal width; bytes per line 0: the same as the width).
struct BiosMode {
    uint16_t ax;
    uint16_t bx;
    uint16_t width;
    uint16_t bytes_per_line;
};

struct ChipsetModes {
    uint16_t SvgaAdapter::*flag;
    BiosMode modes[4];  // kit modes 1 to 4
};

// In the order of precedence: the first chipset whose flag is set gives the
// BIOS mode numbers (an Everex BIOS thus wins over the chip under it).
// Everex calls AX 0x0070 and Video7 AX 0x6F05 with the mode in BL.
const ChipsetModes CHIPSET_MODES[] = {
    // Compaq has one 256-colour mode, 640 wide with 1024 bytes per line,
    // for every kit mode.
    {&SvgaAdapter::is_compaq, {{0x2E, 0, 640, 1024}, {0x2E, 0, 640, 1024}, {0x2E, 0, 640, 1024}, {0x2E, 0, 640, 1024}}},
    {&SvgaAdapter::is_genoa, {{0x7E, 0, 0, 0}, {0x5C, 0, 0, 0}, {0x5E, 0, 0, 0}, {0x5E, 0, 800, 0}}},
    {&SvgaAdapter::is_ncr, {{0x5E, 0, 0, 0}, {0x5F, 0, 0, 0}, {0x5C, 0, 0, 0}, {0x5C, 0, 800, 0}}},
    {&SvgaAdapter::is_oak, {{0x53, 0, 0, 0}, {0x53, 0, 0, 0}, {0x54, 0, 0, 0}, {0x54, 0, 800, 0}}},
    {&SvgaAdapter::is_ahead_a, {{0x60, 0, 0, 0}, {0x61, 0, 0, 0}, {0x62, 0, 0, 0}, {0x62, 0, 800, 0}}},
    {&SvgaAdapter::is_ahead_b, {{0x60, 0, 0, 0}, {0x61, 0, 0, 0}, {0x62, 0, 0, 0}, {0x62, 0, 800, 0}}},
    {&SvgaAdapter::is_everex, {{0x70, 0x14, 0, 0}, {0x70, 0x30, 0, 0}, {0x70, 0x31, 0, 0}, {0x70, 0x31, 800, 0}}},
    {&SvgaAdapter::is_ati, {{0x61, 0, 0, 0}, {0x62, 0, 0, 0}, {0x63, 0, 0, 0}, {0x64, 0, 0, 0}}},
    {&SvgaAdapter::is_trident_8900, {{0x5C, 0, 0, 0}, {0x5D, 0, 0, 0}, {0x5E, 0, 0, 0}, {0x62, 0, 0, 0}}},
    {&SvgaAdapter::is_trident, {{0x5C, 0, 0, 0}, {0x5D, 0, 0, 0}, {0x5E, 0, 0, 0}, {0x5E, 0, 800, 0}}},
    {&SvgaAdapter::is_video7, {{0x6F05, 0x66, 0, 0}, {0x6F05, 0x67, 0, 0}, {0x6F05, 0x69, 0, 0}, {0x6F05, 0x6A, 0, 0}}},
    {&SvgaAdapter::is_chips, {{0x78, 0, 0, 0}, {0x79, 0, 0, 0}, {0x7B, 0, 0, 0}, {0x7B, 0, 800, 0}}},
    {&SvgaAdapter::is_paradise, {{0x5E, 0, 0, 0}, {0x5F, 0, 0, 0}, {0x5F, 0, 640, 0}, {0x5F, 0, 640, 0}}},
    {&SvgaAdapter::is_tseng, {{0x2D, 0, 0, 0}, {0x2E, 0, 0, 0}, {0x30, 0, 0, 0}, {0x38, 0, 0, 0}}},
    // The GD542x's own 256-colour modes.  The chips with an identification
    // register have no banks and so no mode above 320x200 here.
    {&SvgaAdapter::is_cirrus, {{0x5E, 0, 0, 0}, {0x5F, 0, 0, 0}, {0x5C, 0, 0, 0}, {0x60, 0, 0, 0}}},
};

const ChipsetModes* chipset_modes() {
    for (const ChipsetModes& chipset : CHIPSET_MODES)
        if (svga_adapter.*chipset.flag) return &chipset;
    return nullptr;
}

// CRT controller values of the 360x480 screen: 90 character clocks of 4
// pixels per row (at the 28 MHz dot clock that miscellaneous output 0xE7
// selects) and 480 lines at 60 Hz; underline off and byte mode on, for the
// unchained planes.
struct CrtcValue {
    uint8_t index;
    uint8_t value;
};
constexpr CrtcValue PLANAR_CRTC[] = {
    {0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
    {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
    {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3},
};
constexpr uint32_t PLANAR_SCREEN_BYTES = 43200;  // 90 bytes x 480 rows in each plane

// A VESA mode: bytes per line and window granularity from its mode
// information, then the mode set.
void vesa_enter(uint16_t vesa_mode) {
    uint8_t info[256] = {};
    BiosRegs regs{};
    regs.ax = 0x4F01;
    regs.cx = vesa_mode;
    regs.buffer = info;
    bios_video(regs);
    svga_bytes_per_line = static_cast<uint16_t>(info[0x10] | (info[0x11] << 8));
    svga_vesa_granularity_kb = static_cast<uint16_t>(info[0x04] | (info[0x05] << 8));
    svga_bios(0x4F02, vesa_mode);
}

// Lines on screen as the BIOS left them after its mode set: rows (kept to
// 8 bits, as the BIOS stores rows minus one) times the character height.
uint16_t bios_screen_lines() {
    auto rows = static_cast<uint8_t>(mem_read8(BDA_SEGMENT, BDA_ROWS_MINUS_ONE) + 1);
    return static_cast<uint16_t>(rows * mem_read8(BDA_SEGMENT, BDA_CHAR_HEIGHT));
}

// A screen in the 64 KB window at A000 whose rows do not depend on what the
// BIOS reports.
void set_fixed_geometry(uint16_t width, uint16_t bytes_per_line, uint16_t height) {
    svga_video_segment = MEM_GRAPHICS_SEGMENT;
    svga_width = width;
    svga_bytes_per_line = bytes_per_line;
    svga_height = height;
    svga_granularity_kb = 64;
}

void enter_320() {
    set_fixed_geometry(320, 320, 200);
    svga_bank = 0;
    svga_bios(0x0013);
    svga_build_row_table();
}

// Kit modes 1 to 4 through VESA or the chipset's own BIOS mode (the
// request has been lowered to 0 where neither exists).
void enter_banked(int16_t mode) {
    uint16_t nominal = NOMINAL_WIDTH[mode - 1];
    svga_video_segment = MEM_GRAPHICS_SEGMENT;
    svga_width = nominal;
    svga_bytes_per_line = nominal;
    if (svga_adapter.is_vesa) {
        vesa_enter(VESA_MODE[mode - 1]);
    } else {
        const BiosMode& bios_mode = chipset_modes()->modes[mode - 1];
        svga_bios(bios_mode.ax, bios_mode.bx);
        svga_width = bios_mode.width ? bios_mode.width : nominal;
        svga_bytes_per_line = bios_mode.bytes_per_line ? bios_mode.bytes_per_line : svga_width;
    }
    svga_bank = SVGA_NO_BANK;
    svga_height = bios_screen_lines();
    if (mode == SVGA_MODE_800X600 && svga_height > 550) svga_height = 600;
    svga_granularity_kb = svga_adapter.is_vesa ? 64 : svga_adapter.granularity_kb;
    svga_build_row_table();
}

// 1280x1024, through VESA only.
void enter_1280() {
    set_fixed_geometry(1280, 1280, 1024);
    vesa_enter(VESA_MODE_1280);
    svga_build_row_table();
}

// 360x480: mode 13h with chain-4 off, a 28 MHz dot clock and 480 lines.
void enter_planar() {
    set_fixed_geometry(360, 90, 480);
    svga_bios(0x0013);
    port_out16(PORT_VGA_SEQUENCER, 0x0604);  // memory mode: chain-4 off
    port_out16(PORT_VGA_SEQUENCER, 0x0F02);  // map mask: all four planes
    mem_fill(MEM_GRAPHICS_SEGMENT, 0, 0, PLANAR_SCREEN_BYTES);
    port_out16(PORT_VGA_SEQUENCER, 0x0100);  // synchronous reset
    port_out(PORT_VGA_MISC_WRITE, 0xE7);
    port_out16(PORT_VGA_SEQUENCER, 0x0300);  // restart
    // Registers 0 to 7 are write-protected while bit 7 of register 0x11 is set.
    svga_reg_write(PORT_VGA_CRTC, 0x11, static_cast<uint8_t>(svga_reg_read(PORT_VGA_CRTC, 0x11) & 0x7F));
    for (const CrtcValue& reg : PLANAR_CRTC) svga_reg_write(PORT_VGA_CRTC, reg.index, reg.value);
    svga_build_row_table();
}

bool within(uint16_t value, uint16_t target, int distance) { return std::abs(value - target) <= distance; }

// The height the mode really has, from the lines the BIOS reported.
uint16_t corrected_height(int16_t mode, uint16_t height) {
    switch (mode) {
    case SVGA_MODE_640X400: return within(height, 350, 30) ? 350 : 400;
    case SVGA_MODE_640X480: return 480;
    case SVGA_MODE_800X600: return within(height, 600, 100) ? 600 : 480;
    case SVGA_MODE_1024X768: return within(height, 768, 100) ? 768 : 480;
    case SVGA_MODE_1280X1024: return within(height, 1024, 100) ? 1024 : 480;
    default: return height;
    }
}

// Whether the recognised Super VGA puts the kit mode on screen: 1280x1024
// needs VESA, the banked modes VESA or BIOS modes of the chipset's own;
// 320x200 and the planar mode run on any VGA.
bool can_enter(int16_t mode) {
    if (mode == SVGA_MODE_1280X1024) return svga_adapter.is_vesa;
    if (mode == SVGA_MODE_320X200 || mode == SVGA_MODE_360X480) return true;
    return svga_adapter.is_vesa || chipset_modes();
}

// The request lowered to what the adapter allows, down to the largest kit
// mode below it that the chipset can enter, so that the mode reported is
// always the mode on screen; -1 when no graphics
// mode can be entered at all.
int16_t supported_mode(int16_t mode) {
    if (!svga_detect()) {
        int_disable();
        BiosRegs regs = svga_bios(0x1A00);  // display combination
        int_enable();
        if (reg_lo(regs.ax) != 0x1A) return -1;  // no VGA BIOS
        return mode == SVGA_MODE_360X480 ? SVGA_MODE_360X480 : SVGA_MODE_320X200;
    }
    auto memory = static_cast<int16_t>(svga_adapter.memory_kb);
    if (mode > SVGA_MODE_1024X768 && memory < 1280) mode = SVGA_MODE_1024X768;
    if (mode > SVGA_MODE_800X600 && memory < 1024) mode = SVGA_MODE_800X600;
    if (mode > SVGA_MODE_640X400 && memory < 512) mode = SVGA_MODE_640X400;
    // Unsigned, so negative requests fall out here too.
    if (static_cast<uint16_t>(mode) > SVGA_MODE_LAST) return -1;
    while (!can_enter(mode)) --mode;
    return mode;
}

}  // namespace

int16_t svga_set_mode(int16_t mode) {
    mode = supported_mode(mode);
    if (mode < 0) {
        svga_mode = -1;
        return -1;
    }
    if (mode == SVGA_MODE_320X200) enter_320();
    else if (mode == SVGA_MODE_1280X1024) enter_1280();
    else if (mode == SVGA_MODE_360X480) enter_planar();
    else enter_banked(mode);
    svga_height = corrected_height(mode, svga_height);
    svga_colours_max = 255;
    svga_mode = mode;
    svga_clear_video_memory(0);
    return mode;
}

void svga_build_row_table() {
    // The height may come from the BIOS data area unchecked: the table
    // holds 1024 rows and no more are built.
    uint32_t rows = svga_height < SVGA_ROW_TABLE_SIZE ? svga_height : SVGA_ROW_TABLE_SIZE;
    uint32_t step = svga_step_kb() * 1024;
    for (uint32_t row = 0; row < rows; ++row) {
        uint32_t start = row * svga_bytes_per_line;
        svga_row_table[row] = {static_cast<uint16_t>(start % step), static_cast<uint16_t>(start / step)};
    }
}
