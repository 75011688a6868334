// Oak Technology OTI-067 / OTI-077.  The extended registers are at the
// index/data pair 0x3DE/0x3DF.  Register 0x11 is the segment register:
// write bank in bits 0-3, read bank in bits 4-7, 64 KB each.  Register 0x0D
// reports the memory: bit 7 for 512 KB, bit 6 for 1024 KB.
#include "../../machine_state.h"
#include "../../pc.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr OakState& oak = the_machine.vga.chipsets.oak;

const ExtendedRegister REGISTERS[] = {
    // file         index reset writable
    {ExtFile::chip, 0x00, 0x00, 0x00, false},  // chip status
    {ExtFile::chip, 0x0D, 0x00, 0x3F, false},  // memory in bits 6-7
    {ExtFile::chip, 0x0E, 0x00, 0xFF, false}, {ExtFile::chip, 0x0F, 0x00, 0xFF, false},
    {ExtFile::chip, 0x11, 0x00, 0xFF, false},  // segments
    {ExtFile::chip, 0x14, 0x00, 0xFF, false},
};
const RegisterSet SET = register_set(REGISTERS, oak.values, nullptr);

const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x53, 640, 480, 640, 30, 16},
    {0x54, 800, 600, 800, 37, 16},
};

void oak_attach(const AdapterConfig& adapter) {
    regset_reset(SET);
    uint32_t kb = adapter.memory_kb;
    regset_put(SET, ExtFile::chip, 0x0D, kb >= 1024 ? 0x40 : kb >= 512 ? 0x80 : 0x00);
    chip_ports_map(PORT_OAK_EXTENSION, &SET);
}

bool oak_window(uint32_t& read_base, uint32_t& write_base) {
    window_from_fields(regset_get(SET, ExtFile::chip, 0x11), 4, 64 * KB, read_base, write_base);
    return true;
}

void oak_bank_reset() { regset_put(SET, ExtFile::chip, 0x11, 0x00); }

bool oak_bios(BiosRegs& regs) { return chip_mode_call(chip_modes(MODES, oak_bank_reset), regs); }

}  // namespace

const ChipsetPersonality CHIPSET_OAK = {oak_attach, nullptr, nullptr, oak_window, oak_bios};
