// Trident TVGA 8800CS and 8900C.  Sequencer register 0x0B is the version
// register: reading it switches the chip to its "new mode" register set,
// writing it to the "old mode" set, and sequencer registers 0x0D and 0x0E
// are different registers in the two sets.  New-mode 0x0E selects the 64 KB
// bank, with bit 1 inverted as written; the bank decode works while the
// graphics controller maps 64 KB at A000.  The 8900 reports its memory in
// CRT controller register 0x1F bits 0-1 (0: 256 KB, 1: 512 KB, 3: 1024 KB).
#include "../../machine_state.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr TridentState& trident = the_machine.vga.chipsets.trident;

const ExtendedRegister REGISTERS[] = {
    // file              index reset writable
    {ExtFile::sequencer, 0x0C, 0x00, 0xFF, false},  // configuration port 1
    {ExtFile::sequencer, 0x0D, 0x00, 0xFF, false},  // new mode control 1
    {ExtFile::sequencer, 0x0E, 0x02, 0xFF, false},  // new mode control 2: bank, bit 1 inverted
    {ExtFile::chip, 0x0D, 0x00, 0xFF, false},       // old mode control 1
    {ExtFile::chip, 0x0E, 0x00, 0xFF, false},       // old mode control 2
    {ExtFile::crtc, 0x1E, 0x00, 0xFF, false},
    {ExtFile::crtc, 0x1F, 0x00, 0xFC, false},  // bits 0-1: memory size (8900)
};
const RegisterSet SET = register_set(REGISTERS, trident.values, nullptr);

const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x5C, 640, 400, 640, 25, 16},
    {0x5D, 640, 480, 640, 30, 16},
    {0x5E, 800, 600, 800, 37, 16},
    {0x62, 1024, 768, 1024, 48, 16},  // 8900 only
};
constexpr int MODES_8800 = 3;

bool is_8900() { return trident.version >= 3; }

void trident_attach(uint8_t chip_version, const AdapterConfig& adapter) {
    regset_reset(SET);
    trident.version = chip_version;
    trident.new_mode = false;
    uint32_t kb = adapter.memory_kb;
    if (is_8900()) regset_put(SET, ExtFile::crtc, 0x1F, kb >= 1024 ? 0x03 : kb >= 512 ? 0x01 : 0x00);
}

void trident8800_attach(const AdapterConfig& adapter) { trident_attach(2, adapter); }
void trident8900_attach(const AdapterConfig& adapter) { trident_attach(4, adapter); }

// Where a register of the standard files lives: old-mode 0x0D and 0x0E in
// the chip file of the set.
bool trident_register(VgaIndexed file, uint8_t index, ExtFile& where) {
    if (file == VgaIndexed::crtc && !is_8900()) return false;
    bool old_pair = file == VgaIndexed::sequencer && (index == 0x0D || index == 0x0E) && !trident.new_mode;
    where = old_pair ? ExtFile::chip : ext_file(file);
    return true;
}

bool trident_read(VgaIndexed file, uint8_t index, uint8_t& value) {
    if (file == VgaIndexed::sequencer && index == 0x0B) {
        trident.new_mode = true;
        value = trident.version;
        return true;
    }
    ExtFile where;
    return trident_register(file, index, where) && regset_read(SET, where, index, value);
}

bool trident_write(VgaIndexed file, uint8_t index, uint8_t value) {
    if (file == VgaIndexed::sequencer && index == 0x0B) {
        trident.new_mode = false;
        return true;
    }
    ExtFile where;
    return trident_register(file, index, where) && regset_write(SET, where, index, value);
}

bool trident_window(uint32_t& read_base, uint32_t& write_base) {
    bool window_64k = ((vga_register(VgaIndexed::graphics, 0x06) >> 2) & 3) == 1;
    if (!window_64k) return false;
    read_base = write_base = ((regset_get(SET, ExtFile::sequencer, 0x0E) ^ 0x02) & 0x0F) * 64 * KB;
    return true;
}

void trident_bank_reset() { regset_put(SET, ExtFile::sequencer, 0x0E, 0x02); }

bool trident_bios(BiosRegs& regs) {
    int count = is_8900() ? static_cast<int>(std::size(MODES)) : MODES_8800;
    return chip_mode_call({MODES, count, trident_bank_reset}, regs);
}

}  // namespace

const ChipsetPersonality CHIPSET_TRIDENT_8800 = {trident8800_attach, trident_read, trident_write, trident_window,
                                                 trident_bios};
const ChipsetPersonality CHIPSET_TRIDENT_8900 = {trident8900_attach, trident_read, trident_write, trident_window,
                                                 trident_bios};
