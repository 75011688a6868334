// Cirrus Logic, two kinds.
//
// The early chips with an identification register (CL-GD510/520): CRT
// controller register 0x1F reads the chip's identification byte XORed with
// the start address high byte (register 0x0C).  Writing the identification
// byte to sequencer register 6 unlocks the extensions (register 6 then
// reads 1), anything else locks them (0).  They have 256 KB and no banks.
//
// The GD542x: writing 0x12 to sequencer register 6 unlocks the extended
// registers (register 6 then reads 0x12; locked, 0x0F); locked, they read
// 0xFF and ignore writes.  Graphics controller register 9 is offset register
// 0, the window's start in 4 KB units (16 KB with register 0x0B bit 5).
// Scratch register 0x0A holds the memory size in bits 0-1 (0: 256 KB,
// 1: 512 KB, 2: 1024 KB, 3: 2048 KB), as the BIOS keeps it.
#include "../../machine_state.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr CirrusState& cirrus = the_machine.vga.chipsets.cirrus;

// ---------------------------------------------------------------- identification register kind

constexpr uint8_t CHIP_ID = 0xEC;

void cirrus_id_attach(const AdapterConfig&) { cirrus.id_unlocked = false; }

const LockRegister ID_LOCK = {VgaIndexed::sequencer, 0x06, CHIP_ID, 1, 0, &cirrus.id_unlocked};

bool cirrus_id_read(VgaIndexed file, uint8_t index, uint8_t& value) {
    if (file == VgaIndexed::crtc && index == 0x1F) {
        value = CHIP_ID ^ vga_register(VgaIndexed::crtc, 0x0C);
        return true;
    }
    return lock_read(ID_LOCK, file, index, value);
}

bool cirrus_id_write(VgaIndexed file, uint8_t index, uint8_t value) {
    if (file == VgaIndexed::crtc && index == 0x1F) return true;  // read only
    return lock_write(ID_LOCK, file, index, value);
}

// ---------------------------------------------------------------- GD542x

constexpr uint8_t UNLOCK_KEY = 0x12;
constexpr uint8_t LOCKED_READS = 0x0F;

const ExtendedRegister REGISTERS[] = {
    // file              index reset writable guarded
    {ExtFile::sequencer, 0x07, 0x00, 0xFF, true},  // extended sequencer mode
    {ExtFile::sequencer, 0x09, 0x00, 0xFF, true},  // scratch 0
    {ExtFile::sequencer, 0x0A, 0x00, 0xFF, true},  // scratch 1: memory size in bits 0-1
    {ExtFile::sequencer, 0x0F, 0x18, 0xFF, true},  // DRAM control
    {ExtFile::graphics, 0x09, 0x00, 0xFF, true},   // offset register 0
    {ExtFile::graphics, 0x0A, 0x00, 0xFF, true},   // offset register 1
    {ExtFile::graphics, 0x0B, 0x00, 0xFF, true},   // bit 5: 16 KB offset units
};
const RegisterSet SET = register_set(REGISTERS, cirrus.values, &cirrus.unlocked);
const LockRegister LOCK = {VgaIndexed::sequencer, 0x06, UNLOCK_KEY, UNLOCK_KEY, LOCKED_READS, &cirrus.unlocked};

const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x5C, 800, 600, 800, 37, 16},   {0x5E, 640, 400, 640, 25, 16},    {0x5F, 640, 480, 640, 30, 16},
    {0x60, 1024, 768, 1024, 48, 16}, {0x6D, 1280, 1024, 1280, 64, 16},
};

void cirrus_attach(const AdapterConfig& adapter) {
    regset_reset(SET);
    cirrus.unlocked = false;
    uint32_t kb = adapter.memory_kb;
    regset_put(SET, ExtFile::sequencer, 0x0A, kb >= 2048 ? 3 : kb >= 1024 ? 2 : kb >= 512 ? 1 : 0);
}

bool cirrus_window(uint32_t& read_base, uint32_t& write_base) {
    uint32_t unit = (regset_get(SET, ExtFile::graphics, 0x0B) & 0x20) ? 16 * KB : 4 * KB;
    read_base = write_base = regset_get(SET, ExtFile::graphics, 0x09) * unit;
    return true;
}

void cirrus_bank_reset() { regset_put(SET, ExtFile::graphics, 0x09, 0x00); }

bool cirrus_bios(BiosRegs& regs) { return chip_mode_call(chip_modes(MODES, cirrus_bank_reset), regs); }

}  // namespace

const ChipsetPersonality CHIPSET_CIRRUS_ID = {cirrus_id_attach, cirrus_id_read, cirrus_id_write, nullptr, nullptr};
const ChipsetPersonality CHIPSET_CIRRUS = {cirrus_attach, locked_read_indexed<&LOCK, &SET>,
                                           locked_write_indexed<&LOCK, &SET>, cirrus_window, cirrus_bios};
