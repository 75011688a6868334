// Video Seven VRAM / 1024i.  Sequencer register 6 switches the extended
// sequencer registers (0x80-0xFF) on when 0xEA is written and off with any
// other value, and reads 1 while they are on.  The 64 KB bank is put
// together from sequencer 0xF9 bit 0 (bank bit 0), miscellaneous output
// bit 5 (bank bit 1) and sequencer 0xF6 (bank bits 2-3: bits 0-1 for
// writing, bits 2-3 for reading); the bank decode works in the 256-colour
// modes.  The BIOS answers AX=6F00h with BX="V7", AX=6F07h with the memory
// in 256 KB units in AH bits 0-6, and sets its modes with AX=6F05h, BL=mode.
#include "../../machine_state.h"
#include "../../pc.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr Video7State& video7 = the_machine.vga.chipsets.video7;

constexpr uint8_t EXTENSIONS_ON = 0xEA;

const ExtendedRegister REGISTERS[] = {
    // file              index reset writable guarded
    {ExtFile::sequencer, 0x8E, 0x70, 0x00, true},                                                // chip revision
    {ExtFile::sequencer, 0x8F, 0x70, 0x00, true}, {ExtFile::sequencer, 0xF6, 0x00, 0xFF, true},  // bank bits 2-3
    {ExtFile::sequencer, 0xF9, 0x00, 0x01, true},                                                // bank bit 0
    {ExtFile::sequencer, 0xFC, 0x08, 0xFF, true},  // compatibility control
    {ExtFile::sequencer, 0xFF, 0x00, 0xFF, true},  // 16-bit interface control
};
const RegisterSet SET = register_set(REGISTERS, video7.values, &video7.unlocked);
const LockRegister LOCK = {VgaIndexed::sequencer, 0x06, EXTENSIONS_ON, 1, 0, &video7.unlocked};

const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x66, 640, 400, 640, 25, 16},
    {0x67, 640, 480, 640, 30, 16},
    {0x69, 800, 600, 800, 37, 16},
    {0x6A, 1024, 768, 1024, 48, 16},
};

void video7_attach(const AdapterConfig& adapter) {
    regset_reset(SET);
    video7.unlocked = false;
    video7.memory_units = static_cast<uint8_t>(adapter.memory_kb / 256);
}

bool video7_window(uint32_t& read_base, uint32_t& write_base) {
    if (!vga_packed_mode()) return false;
    uint32_t low = (misc_bit5() << 1) | (regset_get(SET, ExtFile::sequencer, 0xF9) & 1);
    uint8_t f6 = regset_get(SET, ExtFile::sequencer, 0xF6);
    write_base = (((f6 & 3u) << 2) | low) * 64 * KB;
    read_base = ((((f6 >> 2) & 3u) << 2) | low) * 64 * KB;
    return true;
}

// Bank 0: the bank bits cleared, miscellaneous output bit 5 included.
void video7_bank_reset() {
    regset_put(SET, ExtFile::sequencer, 0xF9, 0x00);
    regset_put(SET, ExtFile::sequencer, 0xF6, static_cast<uint8_t>(regset_get(SET, ExtFile::sequencer, 0xF6) & 0xF0));
    port_out(0x3C2, static_cast<uint8_t>(vga_misc_output() & ~0x20));
}

bool video7_bios(BiosRegs& regs) {
    switch (regs.ax) {
    case 0x6F00:
        regs.bx = 0x5637;  // "V7"
        return true;
    case 0x6F07:
        regs.ax = reg_make(static_cast<uint8_t>(0x80 | video7.memory_units), 0x6F);  // bit 7: video RAM
        regs.bx = 0x7070;
        return true;
    case 0x6F05: chip_mode_set(chip_modes(MODES, video7_bank_reset), reg_lo(regs.bx)); return true;
    default: return false;
    }
}

}  // namespace

const ChipsetPersonality CHIPSET_VIDEO7 = {video7_attach, locked_read_indexed<&LOCK, &SET>,
                                           locked_write_indexed<&LOCK, &SET>, video7_window, video7_bios};
