// Genoa GVGA (6000 series).  Sequencer register 6 is the memory segment
// register: write bank in bits 0-2, read bank in bits 3-5, 64 KB each, and
// bit 6 turns the segments on.  The BIOS ROM carries Genoa's signature: the
// byte at C000:0037 points to 77h, the chip code, 66h, 99h.
#include "../../machine_state.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr GenoaState& genoa = the_machine.vga.chipsets.genoa;

const ExtendedRegister REGISTERS[] = {
    // file              index reset writable
    {ExtFile::sequencer, 0x06, 0x40, 0x7F, false},  // memory segments
    {ExtFile::sequencer, 0x07, 0x00, 0xFF, false}, {ExtFile::sequencer, 0x08, 0x00, 0xFF, false},
    {ExtFile::crtc, 0x2E, 0x00, 0x3F, false},      {ExtFile::crtc, 0x2F, 0x00, 0xFF, false},
};
const RegisterSet SET = register_set(REGISTERS, genoa.values, nullptr);

const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x5C, 640, 480, 640, 30, 16},
    {0x5E, 800, 600, 800, 37, 16},
    {0x7E, 640, 400, 640, 25, 16},
};

constexpr uint8_t SIGNATURE_AT = 0x70;
const uint8_t SIGNATURE[4] = {0x77, 0x33, 0x66, 0x99};

void genoa_attach(const AdapterConfig&) {
    regset_reset(SET);
    vga_rom_write(0x37, &SIGNATURE_AT, 1);
    vga_rom_write(SIGNATURE_AT, SIGNATURE, sizeof SIGNATURE);
}

bool genoa_window(uint32_t& read_base, uint32_t& write_base) {
    uint8_t segments = regset_get(SET, ExtFile::sequencer, 0x06);
    if (!(segments & 0x40)) return false;
    window_from_fields(segments, 3, 64 * KB, read_base, write_base);
    return true;
}

void genoa_bank_reset() { regset_put(SET, ExtFile::sequencer, 0x06, 0x40); }

bool genoa_bios(BiosRegs& regs) { return chip_mode_call(chip_modes(MODES, genoa_bank_reset), regs); }

}  // namespace

const ChipsetPersonality CHIPSET_GENOA = {genoa_attach, set_read_indexed<&SET>, set_write_indexed<&SET>, genoa_window,
                                          genoa_bios};
