// Compaq Advanced VGA.  The Compaq BIOS answers AX=BF03h ("environment")
// with AX kept and CL bit 6 set for the advanced controller.  Graphics
// controller register 0x0F unlocks the extended registers when it holds 5;
// 0x45 and 0x46 are the two page registers, in 4 KB units (page 0 moves the
// window).  Its one 256-colour mode, 0x2E, is 640x480 with 1024-byte lines.
#include "../../machine_state.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr CompaqState& compaq = the_machine.vga.chipsets.compaq;

const ExtendedRegister REGISTERS[] = {
    // file             index reset writable guarded
    {ExtFile::graphics, 0x0F, 0x00, 0xFF, false},  // 5: unlocked
    {ExtFile::graphics, 0x40, 0x00, 0xFF, true},
    {ExtFile::graphics, 0x45, 0x00, 0xFF, true},  // page register 0
    {ExtFile::graphics, 0x46, 0x00, 0xFF, true},  // page register 1
};
const ValueLock LOCK = {ExtFile::graphics, 0x0F, 0xFF, 0x05};
const RegisterSet SET = register_set(REGISTERS, compaq.values, &compaq.unlocked, &LOCK);

const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x2E, 640, 480, 1024, 30, 16},
};

void compaq_attach(const AdapterConfig&) { regset_reset(SET); }

bool compaq_window(uint32_t& read_base, uint32_t& write_base) {
    read_base = write_base = regset_get(SET, ExtFile::graphics, 0x45) * 4 * KB;
    return true;
}

void compaq_bank_reset() { regset_put(SET, ExtFile::graphics, 0x45, 0x00); }

bool compaq_bios(BiosRegs& regs) {
    if (regs.ax == 0xBF03) {
        regs.bx = 0x0000;
        regs.cx = 0x0040;  // CL bit 6: the advanced VGA controller
        return true;
    }
    return chip_mode_call(chip_modes(MODES, compaq_bank_reset), regs);
}

}  // namespace

const ChipsetPersonality CHIPSET_COMPAQ = {compaq_attach, set_read_indexed<&SET>, set_write_indexed<&SET>,
                                           compaq_window, compaq_bios};
