// A VESA BIOS (VBE 1.2) on any card: controller information (4F00h), mode
// information (4F01h), mode set and get (4F02h, 4F03h) and window control
// (4F05h) for the 256-colour modes 0x100, 0x101, 0x103, 0x105 and 0x107, as
// far as video memory holds them.  Window A sits at A000, 64 KB long, and
// moves in steps of the configured granularity; while one of its modes is
// on screen the VESA BIOS decides where the window points.
#include <cstring>

#include "../../machine_state.h"
#include "../../memory.h"

#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr VesaState& vesa = the_machine.vga.chipsets.vesa;

constexpr uint16_t VBE_OK = 0x004F;
constexpr uint16_t VBE_FAILED = 0x014F;
constexpr uint16_t VBE_VERSION = 0x0102;
constexpr uint32_t BLOCK_SIZE = 256;  // VbeInfoBlock and ModeInfoBlock of VBE 1.x

// Where the OEM string and the mode list lie in the video BIOS ROM.
constexpr uint16_t ROM_OEM_STRING = 0x7E00;
constexpr uint16_t ROM_MODE_LIST = 0x7E20;
const char OEM_STRING[] = "DOSPC VESA BIOS";

struct VesaMode {
    uint16_t number;
    VgaPackedMode packed;  // its BIOS data area mode byte: 0x60 + the low byte
};

const VesaMode MODES[] = {
    // VESA       mode  width height bytes/line rows char
    {0x100, {0x60, 640, 400, 640, 25, 16}},    {0x101, {0x61, 640, 480, 640, 30, 16}},
    {0x103, {0x63, 800, 600, 800, 37, 16}},    {0x105, {0x65, 1024, 768, 1024, 48, 16}},
    {0x107, {0x67, 1280, 1024, 1280, 64, 16}},
};

// A VESA mode the video memory holds, or nullptr.
const VesaMode* vesa_mode(uint16_t number) {
    for (const VesaMode& mode : MODES)
        if (mode.number == number) return chip_mode_fits(mode.packed) ? &mode : nullptr;
    return nullptr;
}

void put16(uint8_t* block, uint32_t offset, uint16_t value) {
    block[offset] = static_cast<uint8_t>(value);
    block[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void put_far(uint8_t* block, uint32_t offset, uint16_t segment, uint16_t at) {
    put16(block, offset, at);
    put16(block, offset + 2, segment);
}

void vesa_attach(const AdapterConfig& adapter) {
    vesa.granularity_kb = adapter.vesa_granularity_kb ? adapter.vesa_granularity_kb : 64;
    vesa.window_position = 0;
    vesa.current_mode = 0;
    vga_rom_write(ROM_OEM_STRING, OEM_STRING, sizeof OEM_STRING);
    uint8_t list[2 * (std::size(MODES) + 1)];
    uint32_t length = 0;
    for (const VesaMode& mode : MODES) {
        if (!vesa_mode(mode.number)) continue;
        put16(list, length, mode.number);
        length += 2;
    }
    put16(list, length, 0xFFFF);
    vga_rom_write(ROM_MODE_LIST, list, length + 2);
}

void vesa_controller_info(BiosRegs& regs) {
    uint8_t* block = regs.buffer;
    std::memset(block, 0, BLOCK_SIZE);
    std::memcpy(block, "VESA", 4);
    put16(block, 0x04, VBE_VERSION);
    put_far(block, 0x06, MEM_VIDEO_ROM_SEGMENT, ROM_OEM_STRING);
    put_far(block, 0x0E, MEM_VIDEO_ROM_SEGMENT, ROM_MODE_LIST);
    put16(block, 0x12, static_cast<uint16_t>(vga_memory_bytes() / (64 * KB)));
    regs.ax = VBE_OK;
}

void vesa_mode_info(BiosRegs& regs) {
    const VesaMode* mode = vesa_mode(regs.cx);
    if (!mode) {
        regs.ax = VBE_FAILED;
        return;
    }
    const VgaPackedMode& m = mode->packed;
    uint8_t* block = regs.buffer;
    std::memset(block, 0, BLOCK_SIZE);
    put16(block, 0x00, 0x001B);  // supported, extended information, colour, graphics
    block[0x02] = 0x07;          // window A: there, readable, writable
    put16(block, 0x04, vesa.granularity_kb);
    put16(block, 0x06, 64);  // window size in KB
    put16(block, 0x08, 0xA000);
    put16(block, 0x10, static_cast<uint16_t>(m.bytes_per_line));
    put16(block, 0x12, m.width);
    put16(block, 0x14, m.height);
    block[0x16] = 8;  // character cell
    block[0x17] = m.char_height;
    block[0x18] = 1;  // planes
    block[0x19] = 8;  // bits per pixel
    block[0x1A] = 1;  // banks
    block[0x1B] = 4;  // memory model: packed pixel
    block[0x1D] = static_cast<uint8_t>(vga_memory_bytes() / (m.bytes_per_line * m.height) - 1);  // image pages
    block[0x1E] = 1;
    regs.ax = VBE_OK;
}

// Bit 15 of BX keeps video memory; numbers below 0x100 are the standard
// modes, which the video BIOS sets.
void vesa_set_mode(BiosRegs& regs) {
    uint16_t number = regs.bx & 0x7FFF;
    bool keep = regs.bx & 0x8000;
    if (number < 0x100) {
        BiosRegs standard{};
        standard.ax = static_cast<uint16_t>((number & 0x7F) | (keep ? 0x80 : 0x00));
        bios_video(standard);
        regs.ax = VBE_OK;
        return;
    }
    const VesaMode* mode = vesa_mode(number);
    if (!mode) {
        regs.ax = VBE_FAILED;
        return;
    }
    vga_set_packed_mode(mode->packed, !keep);
    vesa.current_mode = number;
    vesa.window_position = 0;
    vga_window_changed();
    regs.ax = VBE_OK;
}

// BH 0 sets, BH 1 reads the position of window BL (only window A, 0, is there).
void vesa_window_control(BiosRegs& regs) {
    uint8_t function = reg_hi(regs.bx);
    if (reg_lo(regs.bx) != 0 || function > 1) {
        regs.ax = VBE_FAILED;
        return;
    }
    if (function == 1) {
        regs.dx = vesa.window_position;
    } else {
        if (static_cast<uint64_t>(regs.dx) * vesa.granularity_kb * KB >= vga_memory_bytes()) {
            regs.ax = VBE_FAILED;
            return;
        }
        vesa.window_position = regs.dx;
        vga_window_changed();
    }
    regs.ax = VBE_OK;
}

bool vesa_bios(BiosRegs& regs) {
    if (reg_hi(regs.ax) == 0x00) vesa.current_mode = 0;  // a standard or chip mode set ends the VESA mode
    bool takes_block = regs.ax == 0x4F00 || regs.ax == 0x4F01;
    if (takes_block && !regs.buffer) {
        regs.ax = VBE_FAILED;
        return true;
    }
    switch (regs.ax) {
    case 0x4F00: vesa_controller_info(regs); return true;
    case 0x4F01: vesa_mode_info(regs); return true;
    case 0x4F02: vesa_set_mode(regs); return true;
    case 0x4F03:
        regs.bx = vesa.current_mode ? vesa.current_mode : bda_read8(0x49);
        regs.ax = VBE_OK;
        return true;
    case 0x4F05: vesa_window_control(regs); return true;
    default: return false;
    }
}

bool vesa_window(uint32_t& read_base, uint32_t& write_base) {
    if (!vesa.current_mode || !vga_packed_mode()) return false;
    read_base = write_base = vesa.window_position * vesa.granularity_kb * KB;
    return true;
}

}  // namespace

const ChipsetPersonality CHIPSET_VESA = {vesa_attach, nullptr, nullptr, vesa_window, vesa_bios};
