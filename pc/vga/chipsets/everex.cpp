// Everex Viewpoint boards.  The Everex BIOS answers AX=7000h with AL=70h,
// the memory size in CH bits 6-7 and the board number in DX, and sets its
// 256-colour modes with AX=0070h and the mode in BL; Everex put that BIOS
// on its own chip and on Trident chips alike, so it is a layer of its own.
// The Everex chip takes bank bit 0 in sequencer register 8 bit 7 and bank
// bit 1, inverted, in miscellaneous output bit 5; its bank decode works in
// the 256-colour modes.
#include "../../machine_state.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr EverexState& everex = the_machine.vga.chipsets.everex;

// ---------------------------------------------------------------- the BIOS

const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x14, 640, 400, 640, 25, 16},
    {0x30, 640, 480, 640, 30, 16},
    {0x31, 800, 600, 800, 37, 16},
};

// The board numbers by the chip the BIOS sits on; the first stands for any
// other chip.
struct EverexBoard {
    const ChipsetPersonality* chip;
    uint16_t number;  // DX bits 4-15
};
const EverexBoard BOARDS[] = {
    {&CHIPSET_EVEREX, 0x673},
    {&CHIPSET_TRIDENT_8800, 0x678},
    {&CHIPSET_TRIDENT_8900, 0x236},
};

// The board is told by the chip under the BIOS: the card's last layer, set
// before any layer is attached.
void everex_bios_attach(const AdapterConfig& adapter) {
    const VgaCard& card = the_machine.vga;
    const ChipsetPersonality* chip = card.layer_count > 0 ? card.layers[card.layer_count - 1] : nullptr;
    everex.board_number = BOARDS[0].number;
    for (const EverexBoard& board : BOARDS)
        if (chip == board.chip) everex.board_number = board.number;
    uint32_t kb = adapter.memory_kb;
    everex.memory_code = kb >= 2048 ? 3 : kb >= 1024 ? 2 : kb >= 512 ? 1 : 0;
}

bool everex_bios(BiosRegs& regs) {
    if (regs.ax == 0x7000) {
        regs.ax = 0x0070;
        regs.cx = reg_make(static_cast<uint8_t>(everex.memory_code << 6), 0x00);
        regs.dx = static_cast<uint16_t>(everex.board_number << 4);
        return true;
    }
    if (regs.ax == 0x0070) {
        chip_mode_set(chip_modes(MODES, nullptr), reg_lo(regs.bx));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- the chip

const ExtendedRegister REGISTERS[] = {
    // file              index reset writable
    {ExtFile::sequencer, 0x07, 0x00, 0xFF, false},
    {ExtFile::sequencer, 0x08, 0x00, 0xFF, false},  // bit 7: bank bit 0
};
const RegisterSet SET = register_set(REGISTERS, everex.values, nullptr);

void everex_attach(const AdapterConfig&) { regset_reset(SET); }

bool everex_window(uint32_t& read_base, uint32_t& write_base) {
    if (!vga_packed_mode()) return false;
    uint32_t bank = (regset_get(SET, ExtFile::sequencer, 0x08) >> 7) | ((misc_bit5() ^ 1) << 1);
    read_base = write_base = bank * 64 * KB;
    return true;
}

}  // namespace

const ChipsetPersonality CHIPSET_EVEREX_BIOS = {everex_bios_attach, nullptr, nullptr, nullptr, everex_bios};
const ChipsetPersonality CHIPSET_EVEREX = {everex_attach, set_read_indexed<&SET>, set_write_indexed<&SET>,
                                           everex_window, nullptr};
