// Chips and Technologies 82C452.  The extended registers (XR) are at the
// index/data pair 0x3D6/0x3D7 while port 0x103 bit 7 enables them; port
// 0x103 takes writes only while port 0x46E8 has the chip in setup mode
// (bit 4).  The BIOS enables them at power-on.  XR10 is the window's start
// in 16 KB units.  The BIOS answers AX=5F00h with AL=5Fh, the chip in BL and
// the memory in BH (0: 256 KB, 1: 512 KB).
#include "../../machine_state.h"
#include "../../pc.h"
#include "../../ports.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr ChipsState& chips = the_machine.vga.chipsets.chips;

const ExtendedRegister REGISTERS[] = {
    // file         index reset writable guarded
    {ExtFile::chip, 0x00, 0x10, 0x00, true},  // chip version
    {ExtFile::chip, 0x01, 0x00, 0x00, true},  // configuration
    {ExtFile::chip, 0x04, 0x00, 0xFF, true},  // memory control
    {ExtFile::chip, 0x0B, 0x00, 0xFF, true},  // memory paging
    {ExtFile::chip, 0x10, 0x00, 0x7F, true},  // single / low map: window start
    {ExtFile::chip, 0x11, 0x00, 0x7F, true},  // high map
};
const RegisterSet SET = register_set(REGISTERS, chips.values, &chips.enabled);

const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x78, 640, 400, 640, 25, 16},
    {0x79, 640, 480, 640, 30, 16},
    {0x7B, 800, 600, 800, 37, 16},
};

constexpr uint8_t SETUP_MODE = 0x10;

uint8_t setup_port_read(uint16_t port) {
    if (port == 0x0103) return chips.enabled ? 0x80 : 0x00;
    return 0xFF;
}

void setup_port_write(uint16_t port, uint8_t value) {
    if (port == PORT_CHIPS_SETUP) chips.setup_control = value;
    else if (port == 0x0103 && (chips.setup_control & SETUP_MODE)) chips.enabled = value & 0x80;
}

void chips_attach(const AdapterConfig& adapter) {
    regset_reset(SET);
    chips.enabled = true;
    chips.setup_control = 0x0E;
    chips.memory_code = adapter.memory_kb >= 1024 ? 2 : adapter.memory_kb >= 512 ? 1 : 0;
    chip_ports_map(PORT_CHIPS_EXTENSION, &SET);
    ports_map(PORT_CHIPS_SETUP, PORT_CHIPS_SETUP, nullptr, setup_port_write);
    ports_map(0x0103, 0x0103, setup_port_read, setup_port_write);
}

bool chips_window(uint32_t& read_base, uint32_t& write_base) {
    read_base = write_base = regset_get(SET, ExtFile::chip, 0x10) * 16 * KB;
    return true;
}

void chips_bank_reset() { regset_put(SET, ExtFile::chip, 0x10, 0x00); }

bool chips_bios(BiosRegs& regs) {
    if (regs.ax == 0x5F00) {
        regs.ax = 0x005F;
        regs.bx = reg_make(chips.memory_code, 0x10);
        return true;
    }
    return chip_mode_call(chip_modes(MODES, chips_bank_reset), regs);
}

}  // namespace

const ChipsetPersonality CHIPSET_CHIPS = {chips_attach, nullptr, nullptr, chips_window, chips_bios};
