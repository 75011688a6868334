// ATI VGA Wonder (18800, ROM revisions '1' and '2') and VGA Wonder+
// (28800, revisions '3' and up).  The BIOS ROM says "31" at C000:0040 and
// gives the port of the extended registers at C000:0010 (0x1CE: index
// there, data at 0x1CF).  Register 0xB2 holds the 64 KB bank in bits 1-4;
// the memory size is in 0xBB bit 5 on the 18800 and in 0xB0 bits 3-4 on
// the 28800.
#include "../../machine_state.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr AtiState& ati = the_machine.vga.chipsets.ati;

constexpr uint16_t ATI_PORT = 0x1CE;

const ExtendedRegister REGISTERS[] = {
    // file         index reset writable
    {ExtFile::chip, 0xB0, 0x00, 0xE7, false},  // bit 4: 512 KB, bit 3: 1024 KB (28800)
    {ExtFile::chip, 0xB1, 0x00, 0xFF, false}, {ExtFile::chip, 0xB2, 0x00, 0xFF, false},  // bank in bits 1-4
    {ExtFile::chip, 0xB3, 0x00, 0xFF, false}, {ExtFile::chip, 0xB5, 0x00, 0xFF, false},
    {ExtFile::chip, 0xB6, 0x00, 0xFF, false}, {ExtFile::chip, 0xB8, 0x00, 0xFF, false},
    {ExtFile::chip, 0xB9, 0x00, 0xFF, false}, {ExtFile::chip, 0xBB, 0x00, 0xDF, false},  // bit 5: 512 KB (18800)
    {ExtFile::chip, 0xBE, 0x00, 0xFF, false},
};
const RegisterSet SET = register_set(REGISTERS, ati.values, nullptr);

const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x61, 640, 400, 640, 25, 16},
    {0x62, 640, 480, 640, 30, 16},
    {0x63, 800, 600, 800, 37, 16},
    {0x64, 1024, 768, 1024, 48, 16},
};

// The chip a board of this size carried: an 18800 up to 512 KB, a 28800-4
// with 1024 KB.
char ati_revision(uint32_t memory_kb) { return memory_kb >= 1024 ? '4' : memory_kb >= 512 ? '2' : '1'; }

void ati_attach(const AdapterConfig& adapter) {
    regset_reset(SET);
    uint32_t kb = adapter.memory_kb;
    if (kb >= 512) regset_put(SET, ExtFile::chip, 0xBB, 0x20);
    regset_put(SET, ExtFile::chip, 0xB0, kb >= 1024 ? 0x08 : kb >= 512 ? 0x10 : 0x00);
    const uint8_t port[2] = {ATI_PORT & 0xFF, ATI_PORT >> 8};
    vga_rom_write(0x10, port, 2);
    vga_rom_write(0x31, "761295520", 9);
    const char id[4] = {'3', '1', ' ', ati_revision(kb)};
    vga_rom_write(0x40, id, 4);
    chip_ports_map(ATI_PORT, &SET);
}

bool ati_window(uint32_t& read_base, uint32_t& write_base) {
    read_base = write_base = ((regset_get(SET, ExtFile::chip, 0xB2) >> 1) & 0x0F) * 64 * KB;
    return true;
}

void ati_bank_reset() {
    regset_put(SET, ExtFile::chip, 0xB2, static_cast<uint8_t>(regset_get(SET, ExtFile::chip, 0xB2) & 0xE1));
}

bool ati_bios(BiosRegs& regs) { return chip_mode_call(chip_modes(MODES, ati_bank_reset), regs); }

}  // namespace

const ChipsetPersonality CHIPSET_ATI = {ati_attach, nullptr, nullptr, ati_window, ati_bios};
