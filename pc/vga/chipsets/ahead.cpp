// Ahead Systems V5000, revisions A and B.  Graphics controller register
// 0x0F turns the extended registers on when bit 5 is written set and reads
// back what was written with the revision in bit 0 (A: 0, B: 1), so 0x20
// reads 0x20 on an A and 0x21 on a B.  Switched off, the extended registers
// read 0xFF and ignore writes.
// - Ahead A: bank bit 0 in miscellaneous output bit 5, bank bits 1-3 in
//   bits 0-2 of the page register at port 0x3D0 (it has no index); its bank
//   decode works in the 256-colour modes.
// - Ahead B: graphics controller register 0x0D, write bank in bits 0-3 and
//   read bank in bits 4-7, 64 KB each.
#include "../../machine_state.h"
#include "../../pc.h"
#include "../../ports.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr AheadState& ahead = the_machine.vga.chipsets.ahead;

const ExtendedRegister REGISTERS[] = {
    // file             index reset writable guarded
    {ExtFile::graphics, 0x0C, 0x00, 0xFF, true},
    {ExtFile::graphics, 0x0D, 0x00, 0xFF, true},  // Ahead B: read and write bank
    {ExtFile::graphics, 0x0E, 0x00, 0xFF, true},
    {ExtFile::graphics, 0x0F, 0x00, 0xFE, false},  // bit 5: extensions on; bit 0: revision
};
const ValueLock LOCK = {ExtFile::graphics, 0x0F, 0x20, 0x20};
const RegisterSet SET = register_set(REGISTERS, ahead.values, &ahead.enabled, &LOCK);

const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x60, 640, 400, 640, 25, 16},
    {0x61, 640, 480, 640, 30, 16},
    {0x62, 800, 600, 800, 37, 16},
};

uint8_t page_read(uint16_t) { return ahead.page_register; }

void page_write(uint16_t, uint8_t value) {
    ahead.page_register = value;
    vga_window_changed();
}

void ahead_attach(uint8_t chip_revision) {
    regset_reset(SET);
    ahead.revision = chip_revision;
    regset_put(SET, ExtFile::graphics, 0x0F, ahead.revision);
    ahead.page_register = 0;
}

void ahead_a_attach(const AdapterConfig&) {
    ahead_attach(0);
    ports_map(PORT_AHEAD_A_PAGE, PORT_AHEAD_A_PAGE, page_read, page_write);
}

void ahead_b_attach(const AdapterConfig&) { ahead_attach(1); }

bool ahead_a_window(uint32_t& read_base, uint32_t& write_base) {
    if (!vga_packed_mode()) return false;
    read_base = write_base = (((ahead.page_register & 7u) << 1) | misc_bit5()) * 64 * KB;
    return true;
}

bool ahead_b_window(uint32_t& read_base, uint32_t& write_base) {
    window_from_fields(regset_get(SET, ExtFile::graphics, 0x0D), 4, 64 * KB, read_base, write_base);
    return true;
}

void ahead_a_bank_reset() {
    ahead.page_register &= 0xF8;
    port_out(0x3C2, static_cast<uint8_t>(vga_misc_output() & ~0x20));
}

void ahead_b_bank_reset() { regset_put(SET, ExtFile::graphics, 0x0D, 0x00); }

bool ahead_a_bios(BiosRegs& regs) { return chip_mode_call(chip_modes(MODES, ahead_a_bank_reset), regs); }
bool ahead_b_bios(BiosRegs& regs) { return chip_mode_call(chip_modes(MODES, ahead_b_bank_reset), regs); }

}  // namespace

const ChipsetPersonality CHIPSET_AHEAD_A = {ahead_a_attach, set_read_indexed<&SET>, set_write_indexed<&SET>,
                                            ahead_a_window, ahead_a_bios};
const ChipsetPersonality CHIPSET_AHEAD_B = {ahead_b_attach, set_read_indexed<&SET>, set_write_indexed<&SET>,
                                            ahead_b_window, ahead_b_bios};
