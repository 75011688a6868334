// Adapter detection: which Super VGA chipset family is present, how much
// video memory it has and which bank routine drives it.  A video BIOS call
// that identifies the board is used where one exists; otherwise chipset
// registers are probed by writing test bits and reading them back.  The
// probes run in a fixed order and the first that recognises a chipset ends
// detection, except Everex's, whose BIOS may sit on another maker's chip.
#include "svga/svga.h"
#include "svga/svga_internal.h"
#include "svga/svga_probe.h"

namespace {

void adapter_take(SvgaBankRoutine routine, uint16_t granularity_kb) {
    svga_adapter.bank_routine = routine;
    svga_adapter.granularity_kb = granularity_kb;
}

bool probe_vesa() {
    // Room for a VBE 2.0 controller block (512 bytes), should the BIOS
    // write one; only the 256 of VBE 1.x are asked for and read.
    uint8_t info[512] = {};
    BiosRegs regs{};
    regs.ax = 0x4F00;
    regs.buffer = info;
    bios_video(regs);
    if (regs.ax != 0x004F) return false;
    svga_adapter.is_vesa = 1;
    adapter_take(svga_bank_vesa, 64);
    // Low byte of TotalMemory, in 64 KB units.
    svga_adapter.memory_kb = static_cast<uint16_t>(info[0x12] * 64);
    return true;
}

bool probe_ati() {
    if (mem_read16(MEM_VIDEO_ROM_SEGMENT, 0x40) != 0x3133) return false;  // "31" in the ROM
    svga_adapter.is_ati = 1;
    adapter_take(svga_bank_ati, 64);
    uint16_t port = mem_read16(MEM_VIDEO_ROM_SEGMENT, 0x10);
    svga_adapter.ati_port = port;
    uint8_t revision = mem_read8(MEM_VIDEO_ROM_SEGMENT, 0x43);  // a character, '1' and up
    int_disable();
    if (revision < '3') {
        if (svga_reg_read(port, 0xBB) & 0x20) svga_adapter.memory_kb = 512;
    } else {
        uint8_t size = svga_reg_read(port, 0xB0);
        if (size & 0x10) svga_adapter.memory_kb = 512;
        if (revision >= '4' && (size & 0x08)) svga_adapter.memory_kb = 1024;
    }
    int_enable();
    return true;
}

void probe_everex() {
    BiosRegs regs = svga_bios(0x7000);
    if (reg_lo(regs.ax) != 0x70) return;
    svga_adapter.is_everex = 1;
    adapter_take(svga_bank_everex, 64);
    if (reg_hi(regs.cx) & 0xC0) svga_adapter.memory_kb = 512;
}

bool probe_compaq() {
    BiosRegs regs = svga_bios(0xBF03);
    if (regs.ax != 0xBF03 || !(reg_lo(regs.cx) & 0x40)) return false;
    svga_adapter.is_compaq = 1;
    adapter_take(svga_bank_compaq, 4);
    svga_adapter.memory_kb = 512;
    return true;
}

// Sequencer 5 unlocks the extended registers: 0x10 holds bits only while
// it is 1.
bool probe_ncr() {
    if (!svga_probe_register_bits(PORT_VGA_SEQUENCER, 0x05, 0xFF)) return false;
    svga_reg_write(PORT_VGA_SEQUENCER, 0x05, 0x00);
    if (svga_probe_register_bits(PORT_VGA_SEQUENCER, 0x10, 0xFF)) return false;
    svga_reg_write(PORT_VGA_SEQUENCER, 0x05, 0x01);
    if (!svga_probe_register_bits(PORT_VGA_SEQUENCER, 0x10, 0xFF)) return false;
    svga_adapter.is_ncr = 1;
    adapter_take(svga_bank_ncr, 16);
    svga_adapter.memory_kb = 512;
    return true;
}

bool probe_trident() {
    port_out(PORT_VGA_SEQUENCER, 0x0B);
    uint8_t version = port_in(PORT_VGA_SEQUENCER + 1) & 0x0F;
    if (version < 2 || version > 6) return false;
    svga_adapter.is_trident = 1;
    adapter_take(svga_bank_trident, 64);
    if (version == 2) {
        svga_adapter.memory_kb = 512;
        return true;
    }
    svga_adapter.is_trident_8900 = 1;
    static const uint16_t MEMORY_KB[4] = {256, 512, 1024, 1024};
    svga_adapter.memory_kb = MEMORY_KB[svga_reg_read(PORT_VGA_CRTC, 0x1F) & 0x03];
    return true;
}

bool probe_video7() {
    BiosRegs regs = svga_bios(0x6F00);
    if (regs.bx != 0x5637) return false;  // "V7"
    svga_adapter.is_video7 = 1;
    adapter_take(svga_bank_video7, 64);
    uint8_t size = reg_hi(svga_bios(0x6F07).ax) & 0x7F;
    if (size > 1) svga_adapter.memory_kb = 512;
    if (size > 3) svga_adapter.memory_kb = 1024;
    return true;
}

bool probe_genoa() {
    if (!svga_probe_register_bits(PORT_VGA_CRTC, 0x2E, 0x03)) return false;
    if (!svga_probe_register_bits(PORT_VGA_SEQUENCER, 0x06, 0x3F)) return false;
    svga_adapter.is_genoa = 1;
    adapter_take(svga_bank_genoa, 64);
    svga_adapter.memory_kb = 512;
    return true;
}

// The Cirrus Logic identification register: with the CRT start address
// high byte at 0, CRT register 0x1F is a key; sequencer 6 reads 1 after the
// key is written and 0 after the key with its nibbles swapped.
bool probe_cirrus_id() {
    uint8_t start_high = svga_reg_read(PORT_VGA_CRTC, 0x0C);
    svga_reg_write(PORT_VGA_CRTC, 0x0C, 0x00);
    uint8_t key = svga_reg_read(PORT_VGA_CRTC, 0x1F);
    auto swapped = static_cast<uint8_t>((key << 4) | (key >> 4));
    svga_reg_write(PORT_VGA_SEQUENCER, 0x06, swapped);
    bool locked = svga_reg_read(PORT_VGA_SEQUENCER, 0x06) == 0;
    bool found = false;
    if (locked) {
        svga_reg_write(PORT_VGA_SEQUENCER, 0x06, key);
        found = svga_reg_read(PORT_VGA_SEQUENCER, 0x06) == 1;
    }
    svga_reg_write(PORT_VGA_CRTC, 0x0C, start_high);
    if (!found) return false;
    svga_adapter.is_cirrus_id = 1;
    adapter_take(svga_bank_none, 64);
    return true;
}

bool probe_paradise() {
    if (svga_reg_read(PORT_VGA_GRAPHICS, 0x09) != 0) return false;
    svga_reg_write(PORT_VGA_GRAPHICS, 0x0F, 0x05);  // unlock
    if (!svga_probe_banks(svga_bank_paradise)) return false;
    svga_adapter.is_paradise = 1;
    adapter_take(svga_bank_paradise, 4);
    if (svga_reg_read(PORT_VGA_GRAPHICS, 0x0B) & 0x80) svga_adapter.memory_kb = 512;
    return true;
}

bool probe_chips() {
    BiosRegs regs = svga_bios(0x5F00);
    if (reg_lo(regs.ax) != 0x5F) return false;
    svga_adapter.is_chips = 1;
    adapter_take(svga_bank_chips, 16);
    if (reg_hi(regs.bx) >= 1) svga_adapter.memory_kb = 512;
    return true;
}

// An ET4000 answers at CRT register 0x33 and takes the extension key; an
// ET3000 has CRT register 0x25.  Both hold bits in the segment select port.
bool probe_tseng() {
    bool et4000 = svga_probe_register_bits(PORT_VGA_CRTC, 0x33, 0x0F);
    uint8_t mask;
    if (et4000) {
        svga_tseng_key();
        mask = 0xFF;
    } else {
        if (!svga_probe_register_bits(PORT_VGA_CRTC, 0x25, 0x1F)) return false;
        mask = 0x3F;
    }
    if (!svga_probe_port_bits(PORT_TSENG_SEGMENT, mask)) return false;
    svga_adapter.is_tseng = 1;
    adapter_take(svga_bank_tseng_et3000, 64);
    if (!et4000) {
        svga_adapter.memory_kb = 512;
        return true;
    }
    uint8_t config = svga_reg_read(PORT_VGA_CRTC, 0x37);
    if ((config & 0x08) && (config & 0x03) > 1) svga_adapter.memory_kb = (config & 0x03) == 3 ? 1024 : 512;
    svga_adapter.is_et4000 = 1;
    svga_adapter.bank_routine = svga_bank_tseng_et4000;
    return true;
}

// Graphics controller 0x0F enables the Ahead extensions; it reads back 0x20
// on an Ahead A and 0x21 on an Ahead B.
bool probe_ahead() {
    svga_reg_write(PORT_VGA_GRAPHICS, 0x0F, 0x20);
    port_out(PORT_DELAY, 0);  // a bus cycle's delay for the chip to settle
    uint8_t answer = svga_reg_read(PORT_VGA_GRAPHICS, 0x0F);
    if (answer == 0x21) {
        svga_adapter.is_ahead_b = 1;
        adapter_take(svga_bank_ahead_b, 64);
    } else if (answer == 0x20) {
        svga_adapter.is_ahead_a = 1;
        adapter_take(svga_bank_ahead_a, 64);
    } else {
        return false;
    }
    svga_adapter.memory_kb = 512;
    return true;
}

// The extended registers hold bits only once sequencer 6 carries the
// unlock key 0x12.
bool probe_cirrus() {
    svga_reg_write(PORT_VGA_SEQUENCER, 0x06, 0x00);
    if (svga_probe_register_bits(PORT_VGA_SEQUENCER, 0x09, 0xFF)) return false;
    if (svga_probe_register_bits(PORT_VGA_SEQUENCER, 0x0A, 0xFF)) return false;
    svga_reg_write(PORT_VGA_SEQUENCER, 0x06, 0x12);
    if (!svga_probe_register_bits(PORT_VGA_SEQUENCER, 0x09, 0xFF)) return false;
    if (!svga_probe_register_bits(PORT_VGA_SEQUENCER, 0x0A, 0xFF)) return false;
    if (!svga_probe_banks(svga_bank_cirrus)) return false;
    svga_adapter.is_cirrus = 1;
    adapter_take(svga_bank_cirrus, 4);
    static const uint16_t MEMORY_KB[4] = {0, 512, 1024, 2048};
    uint16_t memory = MEMORY_KB[svga_reg_read(PORT_VGA_SEQUENCER, 0x0A) & 0x03];
    if (memory) svga_adapter.memory_kb = memory;
    return true;
}

bool probe_oak() {
    if (!svga_probe_register_bits(PORT_OAK_EXTENSION, 0x11, 0xFF)) return false;
    svga_adapter.is_oak = 1;
    adapter_take(svga_bank_oak, 64);
    uint8_t config = svga_reg_read(PORT_OAK_EXTENSION, 0x0D);
    if (config & 0x40) svga_adapter.memory_kb = 1024;
    else if (config & 0x80) svga_adapter.memory_kb = 512;
    return true;
}

void adapter_reset() {
    svga_adapter = SvgaAdapter{};
    svga_adapter.bank_routine = svga_bank_none;
    svga_adapter.memory_kb = 256;
    svga_adapter.granularity_kb = 64;
    svga_bank = 0;
}

}  // namespace

int16_t svga_detect() {
    if (svga_detected) return static_cast<int16_t>(svga_adapter.found);
    svga_detected = 1;
    adapter_reset();
    bool found = probe_vesa() || probe_ati();
    if (!found) {
        probe_everex();
        found = probe_compaq() || probe_ncr() || probe_trident() || probe_video7() || probe_genoa() ||
                probe_cirrus_id() || probe_paradise() || probe_chips() || probe_tseng() || probe_ahead() ||
                probe_cirrus() || probe_oak();
    }
    svga_adapter.found = found ? 1 : 0;
    return static_cast<int16_t>(svga_adapter.found);
}
