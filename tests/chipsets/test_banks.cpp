// The kit's bank routines on every chipset: after the routine for bank n
// the window at A000 shows video memory from n times the bank step on, for
// reading and for writing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "adapters.h"
#include "pc/pc.h"
#include "pc/vga/card.h"

namespace {

// Banks a routine can name: the Everex routine carries two bank bits, and
// the Cirrus Logic offset register eight bits of 4 KB (1024 KB), so the kit
// reaches no further on larger boards.
uint32_t routine_banks(SvgaBankRoutine routine, uint32_t banks) {
    if (routine == svga_bank_everex) return std::min(banks, 4u);
    if (routine == svga_bank_cirrus) return std::min(banks, 256u);
    return banks;
}

// A 256-colour mode for the window: the kit's mode 1 where the kit enters
// it, otherwise the chip's own BIOS mode (an Everex BIOS on a chip that
// detection does not recognise leaves the kit at 320x200).
void enter_banked_mode(const AdapterFamily& family) {
    if (kit_banked(family)) {
        svga_set_mode(1);
        return;
    }
    BiosRegs regs{};
    if (family.routine == svga_bank_everex) regs = {0x0070, 0x14, 0, 0, 0, 0, 0, 0, nullptr};
    bios_video(regs);
}

TEST(ChipsetBanks, TheWindowShowsMemoryFromTheBankTimesTheStep) {
    for (const AdapterFamily& family : adapter_families()) {
        if (family.routine == svga_bank_none) continue;  // nothing moves the window
        for (uint32_t kb : family.sizes_kb) {
            std::string adapter = adapter_name(family, kb);
            SCOPED_TRACE(adapter);
            boot_adapter(adapter);
            svga_detect();
            enter_banked_mode(family);
            ASSERT_NE(vga_packed_mode(), nullptr);
            uint32_t step = family.step_kb * 1024u;
            uint32_t window = step < 0x10000 ? step : 0x10000;
            uint32_t banks = routine_banks(family.routine, kb * 1024 / step);
            for (uint32_t bank = 0; bank < banks; ++bank) {
                SCOPED_TRACE(bank);
                svga_select_bank(static_cast<uint16_t>(bank));
                uint32_t start = bank * step;
                auto marker = static_cast<uint8_t>(bank * 7 + 1);
                mem_write8(0xA000, 0, marker);
                mem_write8(0xA000, static_cast<uint16_t>(window - 1), static_cast<uint8_t>(~marker));
                EXPECT_EQ(vga.memory[start], marker);
                EXPECT_EQ(vga.memory[start + window - 1], static_cast<uint8_t>(~marker));
                vga.memory[start + 1] = static_cast<uint8_t>(marker ^ 0x5A);
                EXPECT_EQ(mem_read8(0xA000, 1), static_cast<uint8_t>(marker ^ 0x5A));
            }
        }
    }
}

// Rows 102, 204, 307 and 409 of a 640-wide screen cross a 64 KB bank end; a
// whole row written through the kit lands byte for byte where it belongs.
TEST(ChipsetBanks, RowsAcrossABankEndAreSplitAtTheExactByte) {
    for (const AdapterFamily& family : adapter_families()) {
        if (!kit_banked(family) || family.step_kb != 64) continue;
        uint32_t kb = family.sizes_kb.back();
        if (kb < 512) continue;
        std::string adapter = adapter_name(family, kb);
        SCOPED_TRACE(adapter);
        boot_adapter(adapter);
        ASSERT_EQ(svga_set_mode(2), 2);
        ASSERT_EQ(svga_bytes_per_line, 640);
        for (int16_t row : {102, 204, 307, 409}) {
            uint8_t pixels[640];
            for (int i = 0; i < 640; ++i) pixels[i] = static_cast<uint8_t>(i * 3 + row);
            svga_write_row(0, row, 640, pixels, SVGA_OP_COPY);
            uint32_t start = row * 640u;
            EXPECT_GT(start % 0x10000, 0x10000 - 640) << "row " << row << " must cross a bank end";
            EXPECT_EQ(std::memcmp(&vga.memory[start], pixels, 640), 0) << "row " << row;
            EXPECT_EQ(vga.memory[start - 1], 0);
            EXPECT_EQ(vga.memory[start + 640], 0);
        }
    }
}

// WinGranularity 4: the kit puts bank 3 (192 KB) in window units of 4 KB.
TEST(ChipsetBanks, VesaGranularityFourPositionsBankThreeAt48) {
    boot_adapter("vesa:1024:g4");
    ASSERT_EQ(svga_set_mode(2), 2);
    EXPECT_EQ(svga_vesa_granularity_kb, 4);
    svga_select_bank(3);
    EXPECT_EQ(svga_bank, 48);
    BiosRegs regs{};
    regs.ax = 0x4F05;
    regs.bx = 0x0100;  // read the position of window A
    bios_video(regs);
    EXPECT_EQ(regs.ax, 0x004F);
    EXPECT_EQ(regs.dx, 48);
    mem_write8(0xA000, 0, 0x77);
    EXPECT_EQ(vga.memory[3 * 0x10000], 0x77);
}

}  // namespace
