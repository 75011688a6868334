// Paradise PVGA1A (Western Digital).  Graphics controller registers 9 to
// 0x0E are the PR registers: PR0A (9) is the window's start in 4 KB units,
// PR1 (0x0B) holds the memory size in bits 6-7 (set by the board: 00 for
// 256 KB, 10 for 512 KB).  PR5 (0x0F) locks them: while it does not hold 5
// in bits 0-2 they keep their values but ignore writes.
#include "../../machine_state.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr ParadiseState& paradise = the_machine.vga.chipsets.paradise;

const ExtendedRegister REGISTERS[] = {
    // file             index reset writable guarded
    {ExtFile::graphics, 0x09, 0x00, 0x7F, false},  // PR0A: window start
    {ExtFile::graphics, 0x0A, 0x00, 0x7F, false},  // PR0B: second window
    {ExtFile::graphics, 0x0B, 0x05, 0x3F, false},  // PR1: memory size in bits 6-7
    {ExtFile::graphics, 0x0C, 0x00, 0xFF, false},  // PR2
    {ExtFile::graphics, 0x0D, 0x00, 0xFF, false},  // PR3
    {ExtFile::graphics, 0x0E, 0x00, 0xFF, false},  // PR4
    {ExtFile::graphics, 0x0F, 0x00, 0xFF, false},  // PR5: 5 unlocks
};
const RegisterSet SET = register_set(REGISTERS, paradise.values, nullptr);

const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x5E, 640, 400, 640, 25, 16},
    {0x5F, 640, 480, 640, 30, 16},
};

void paradise_attach(const AdapterConfig& adapter) {
    regset_reset(SET);
    paradise.unlocked = false;
    if (adapter.memory_kb >= 512) regset_put(SET, ExtFile::graphics, 0x0B, 0x85);
}

bool paradise_write(VgaIndexed file, uint8_t index, uint8_t value) {
    bool pr_register = file == VgaIndexed::graphics && index >= 0x09 && index <= 0x0E;
    if (pr_register && !paradise.unlocked) return true;
    if (!regset_write(SET, ext_file(file), index, value)) return false;
    paradise.unlocked = (regset_get(SET, ExtFile::graphics, 0x0F) & 0x07) == 0x05;
    return true;
}

bool paradise_window(uint32_t& read_base, uint32_t& write_base) {
    read_base = write_base = regset_get(SET, ExtFile::graphics, 0x09) * 4 * KB;
    return true;
}

void paradise_bank_reset() { regset_put(SET, ExtFile::graphics, 0x09, 0x00); }

bool paradise_bios(BiosRegs& regs) { return chip_mode_call(chip_modes(MODES, paradise_bank_reset), regs); }

}  // namespace

const ChipsetPersonality CHIPSET_PARADISE = {paradise_attach, set_read_indexed<&SET>, paradise_write, paradise_window,
                                             paradise_bios};
