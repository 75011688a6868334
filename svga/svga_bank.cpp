// The bank routines: one per chipset family, each moving the 64 KB window
// at A000 to bank n of video memory (n in units of the family's bank step).
// Every routine runs with interrupts disabled from the store into svga_bank
// to its last port write, so an interrupt never sees a half-switched window.
#include "svga/svga.h"
#include "svga/svga_internal.h"

namespace {

void bank_begin(uint16_t bank) {
    int_disable();
    svga_bank = bank;
}

void bank_end() { int_enable(); }

// Miscellaneous output register bit 5, which several chipsets use for one
// bank bit; the other bits are kept.
void misc_set_bit5(bool set) {
    uint8_t misc = port_in(PORT_VGA_MISC_READ);
    misc = static_cast<uint8_t>(set ? misc | 0x20 : misc & ~0x20);
    port_out(PORT_VGA_MISC_WRITE, misc);
}

}  // namespace

void svga_select_bank(uint16_t bank) { svga_adapter.bank_routine(bank); }

// No chipset with banks: only the number is kept.
void svga_bank_none(uint16_t bank) {
    bank_begin(bank);
    bank_end();
}

// VESA BIOS: window A positioned in WinGranularity units.  Before a VESA
// mode has told the granularity, the window moves in 64 KB units.
void svga_bank_vesa(uint16_t bank) {
    uint16_t granularity = svga_vesa_granularity_kb ? svga_vesa_granularity_kb : 64;
    auto position = static_cast<uint16_t>(static_cast<uint32_t>(bank) * 64 / granularity);
    bank_begin(position);
    BiosRegs regs{};
    regs.ax = 0x4F05;
    regs.bx = 0;  // set the position of window A
    regs.dx = position;
    bios_video(regs);
    bank_end();
}

// Tseng ET3000 segment select: write bank in bits 0-2, read bank in 3-5, bit 6 set.
void svga_bank_tseng_et3000(uint16_t bank) {
    bank_begin(bank);
    port_out(PORT_TSENG_SEGMENT, static_cast<uint8_t>(0x40 + (bank & 7) * 9));
    bank_end();
}

// Tseng ET4000: the extension key first, then write bank in bits 0-3 and
// read bank in bits 4-7 of the segment select.
void svga_bank_tseng_et4000(uint16_t bank) {
    bank_begin(bank);
    svga_tseng_key();
    port_out(PORT_TSENG_SEGMENT, static_cast<uint8_t>((bank & 0x0F) * 0x11));
    bank_end();
}

// Trident: graphics controller 6 bit 2 set; a write and then a read of
// sequencer 0x0B select the chip's new register set, whose register 0x0E
// takes the bank with bit 1 inverted.
void svga_bank_trident(uint16_t bank) {
    bank_begin(bank);
    uint8_t gc6 = svga_reg_read(PORT_VGA_GRAPHICS, 0x06);
    svga_reg_write(PORT_VGA_GRAPHICS, 0x06, static_cast<uint8_t>(gc6 | 0x04));
    port_out(PORT_VGA_SEQUENCER, 0x0B);
    port_out(PORT_VGA_SEQUENCER + 1, 0x00);
    port_in(PORT_VGA_SEQUENCER + 1);
    svga_reg_write(PORT_VGA_SEQUENCER, 0x0E, static_cast<uint8_t>(bank ^ 2));
    bank_end();
}

// Video7: extensions on; bank bit 0 in sequencer 0xF9, bits 2-3 in 0xF6
// (for reading and writing), bit 1 in bit 5 of the miscellaneous output.
void svga_bank_video7(uint16_t bank) {
    bank_begin(bank);
    svga_reg_write(PORT_VGA_SEQUENCER, 0x06, 0xEA);
    svga_reg_write(PORT_VGA_SEQUENCER, 0xF9, static_cast<uint8_t>(bank & 1));
    uint8_t high = static_cast<uint8_t>(bank & 0x0C);
    uint8_t f6 = svga_reg_read(PORT_VGA_SEQUENCER, 0xF6);
    svga_reg_write(PORT_VGA_SEQUENCER, 0xF6, static_cast<uint8_t>((f6 & 0xF0) | high | (high >> 2)));
    misc_set_bit5(bank & 2);
    bank_end();
}

// Paradise: unlock, then the window offset register in 4 KB units.
void svga_bank_paradise(uint16_t bank) {
    bank_begin(bank);
    svga_reg_write(PORT_VGA_GRAPHICS, 0x0F, 0x05);
    svga_reg_write(PORT_VGA_GRAPHICS, 0x09, static_cast<uint8_t>(bank));
    bank_end();
}

// Cirrus Logic: unlock with 0x12, then the offset register in 4 KB units.
void svga_bank_cirrus(uint16_t bank) {
    bank_begin(bank);
    svga_reg_write(PORT_VGA_SEQUENCER, 0x06, 0x12);
    svga_reg_write(PORT_VGA_GRAPHICS, 0x09, static_cast<uint8_t>(bank));
    bank_end();
}

// Chips and Technologies: open the setup port sequence, then extended
// register 0x10 in 16 KB units.
void svga_bank_chips(uint16_t bank) {
    bank_begin(bank);
    port_out16(PORT_CHIPS_SETUP, 0x001E);
    port_out16(PORT_CHIPS_GLOBAL_ENABLE, 0x0080);
    port_out16(PORT_CHIPS_SETUP, 0x000E);
    svga_reg_write(PORT_CHIPS_EXTENSION, 0x10, static_cast<uint8_t>(bank));
    bank_end();
}

// ATI: extended register 0xB2 carries the bank in bits 1-4; its other bits
// are kept.
void svga_bank_ati(uint16_t bank) {
    bank_begin(bank);
    uint16_t port = svga_adapter.ati_port;
    uint8_t value = svga_reg_read(port, 0xB2);
    value = static_cast<uint8_t>((value & 0xE1) | ((bank & 0x0F) << 1));
    svga_reg_write(port, 0xB2, value);
    bank_end();
}

// Everex: bank bit 0 in bit 7 of sequencer 8, bit 1 inverted in bit 5 of the
// miscellaneous output.
void svga_bank_everex(uint16_t bank) {
    bank_begin(bank);
    uint8_t seq8 = svga_reg_read(PORT_VGA_SEQUENCER, 0x08);
    seq8 = static_cast<uint8_t>((seq8 & 0x7F) | ((bank & 1) << 7));
    svga_reg_write(PORT_VGA_SEQUENCER, 0x08, seq8);
    misc_set_bit5(!(bank & 2));
    bank_end();
}

// Ahead A: extensions on; bank bit 0 in bit 5 of the miscellaneous output,
// bits 1-3 in the low bits of the register behind port 0x3D0 (selected by
// writing 0 to 0x3CF), whose upper bits are kept.
void svga_bank_ahead_a(uint16_t bank) {
    bank_begin(bank);
    svga_reg_write(PORT_VGA_GRAPHICS, 0x0F, 0x20);
    misc_set_bit5(bank & 1);
    port_out(PORT_VGA_GRAPHICS + 1, 0x00);
    uint8_t value = port_in(PORT_AHEAD_A_PAGE);
    value = static_cast<uint8_t>((value & 0xF8) | ((bank >> 1) & 0x07));
    port_out16(PORT_VGA_GRAPHICS + 1, static_cast<uint16_t>(value << 8));
    bank_end();
}

// Ahead B: extensions on, then read bank and write bank both n.
void svga_bank_ahead_b(uint16_t bank) {
    bank_begin(bank);
    svga_reg_write(PORT_VGA_GRAPHICS, 0x0F, 0x20);
    svga_reg_write(PORT_VGA_GRAPHICS, 0x0D, static_cast<uint8_t>(bank * 0x11));
    bank_end();
}

// Oak: register 0x11 at 0x3DE/0x3DF, read bank and write bank both n.
void svga_bank_oak(uint16_t bank) {
    bank_begin(bank);
    svga_reg_write(PORT_OAK_EXTENSION, 0x11, static_cast<uint8_t>((bank & 0x0F) * 0x11));
    bank_end();
}

// Genoa: sequencer 6 with the write bank in bits 0-2, the read bank in
// bits 3-5 and bit 6 set.
void svga_bank_genoa(uint16_t bank) {
    bank_begin(bank);
    svga_reg_write(PORT_VGA_SEQUENCER, 0x06, static_cast<uint8_t>(0x40 | bank | (bank << 3)));
    bank_end();
}

// NCR: sequencer 0x18 takes the bank in 16 KB units; 0x19 (its low part) 0.
void svga_bank_ncr(uint16_t bank) {
    bank_begin(bank);
    svga_reg_write(PORT_VGA_SEQUENCER, 0x18, static_cast<uint8_t>(bank));
    svga_reg_write(PORT_VGA_SEQUENCER, 0x19, 0x00);
    bank_end();
}

// Compaq: unlock, then graphics controller 0x45 in 4 KB units.
void svga_bank_compaq(uint16_t bank) {
    bank_begin(bank);
    svga_reg_write(PORT_VGA_GRAPHICS, 0x0F, 0x05);
    svga_reg_write(PORT_VGA_GRAPHICS, 0x45, static_cast<uint8_t>(bank));
    bank_end();
}
