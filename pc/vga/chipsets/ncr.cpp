// NCR 77C22E.  Sequencer register 5 unlocks the extended sequencer
// registers (0x10 and up) while its bit 0 is set; locked, they read 0xFF
// and ignore writes.  Registers 0x18 (high) and 0x19 (low) are the primary
// host offset, the window's start in 64-byte units, so 0x18 alone moves it
// in 16 KB steps.
#include "../../machine_state.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr NcrState& ncr = the_machine.vga.chipsets.ncr;

const ExtendedRegister REGISTERS[] = {
    // file              index reset writable guarded
    {ExtFile::sequencer, 0x05, 0x00, 0xFF, false},  // bit 0: extensions unlocked
    {ExtFile::sequencer, 0x10, 0x00, 0xFF, true},  {ExtFile::sequencer, 0x11, 0x00, 0xFF, true},
    {ExtFile::sequencer, 0x18, 0x00, 0xFF, true},  // primary host offset, high
    {ExtFile::sequencer, 0x19, 0x00, 0xFF, true},  // primary host offset, low
    {ExtFile::sequencer, 0x1A, 0x00, 0xFF, true},  // secondary host offset, high
    {ExtFile::sequencer, 0x1B, 0x00, 0xFF, true},  // secondary host offset, low
};
const ValueLock LOCK = {ExtFile::sequencer, 0x05, 0x01, 0x01};
const RegisterSet SET = register_set(REGISTERS, ncr.values, &ncr.unlocked, &LOCK);

const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x5C, 800, 600, 800, 37, 16},
    {0x5E, 640, 400, 640, 25, 16},
    {0x5F, 640, 480, 640, 30, 16},
};

void ncr_attach(const AdapterConfig&) { regset_reset(SET); }

bool ncr_window(uint32_t& read_base, uint32_t& write_base) {
    uint32_t offset = (regset_get(SET, ExtFile::sequencer, 0x18) << 8) | regset_get(SET, ExtFile::sequencer, 0x19);
    read_base = write_base = offset * 64;
    return true;
}

void ncr_bank_reset() {
    regset_put(SET, ExtFile::sequencer, 0x18, 0x00);
    regset_put(SET, ExtFile::sequencer, 0x19, 0x00);
}

bool ncr_bios(BiosRegs& regs) { return chip_mode_call(chip_modes(MODES, ncr_bank_reset), regs); }

}  // namespace

const ChipsetPersonality CHIPSET_NCR = {ncr_attach, set_read_indexed<&SET>, set_write_indexed<&SET>, ncr_window,
                                        ncr_bios};
