// The probing tools and the register-probed detection paths, with a
// register file standing in for the chipset.
#include <gtest/gtest.h>

#include "fake_hardware.h"
#include "pc/pc.h"
#include "svga/svga.h"
#include "svga/svga_probe.h"
#include "test_machine.h"

namespace {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// Boots a VGA machine, resets the kit, then maps the register file over the ports with no
// registers defined and an empty log.
void boot_with_fake_ports() {
    test_boot("vga");
    svga_init();
    fake_ports_install();
}

// The register starts at 0 and keeps only the bits in holds. Mask 0x03 passes inside 0x0F, mask
// 0x1F fails on bit 4, and a register that keeps nothing fails even a one-bit mask.
TEST(SvgaProbe, RegisterBitsPassOnlyWhenEveryMaskBitHoldsBothWays) {
    struct {
        uint8_t holds, mask;
        bool passes;
    } cases[] = {{0x0F, 0x0F, true}, {0x0F, 0x03, true}, {0x0F, 0x1F, false}, {0xFF, 0xFF, true}, {0x00, 0x01, false}};
    for (auto c : cases) {
        boot_with_fake_ports();
        fake_reg(0x3D4, 0x33, 0x00, c.holds);
        EXPECT_EQ(svga_probe_register_bits(0x3D4, 0x33, c.mask), c.passes)
            << "holds " << int(c.holds) << " mask " << int(c.mask);
    }
}

// The probe sets every mask bit, clears them, then writes the old value back, writing the index
// twice before each data write. With holds 0x0F the write of 0xFF leaves 0x0F, so the set fails,
// the clear is left out and 0x05 goes straight back.
TEST(SvgaProbe, RegisterBitTestWritesTheOldValueBackAndSkipsTheClearAfterAFailure) {
    boot_with_fake_ports();
    fake_reg(0x3C4, 0x09, 0xA5);
    EXPECT_TRUE(svga_probe_register_bits(0x3C4, 0x09, 0xFF));
    EXPECT_EQ(fake_port_writes(), (Writes{{0x3C4, 0x09},
                                          {0x3C4, 0x09},
                                          {0x3C5, 0xFF},
                                          {0x3C4, 0x09},
                                          {0x3C4, 0x09},
                                          {0x3C5, 0x00},
                                          {0x3C4, 0x09},
                                          {0x3C4, 0x09},
                                          {0x3C5, 0xA5}}));
    EXPECT_EQ(fake_reg_value(0x3C4, 0x09), 0xA5);

    boot_with_fake_ports();
    fake_reg(0x3C4, 0x09, 0x05, 0x0F);  // the upper bits do not hold
    EXPECT_FALSE(svga_probe_register_bits(0x3C4, 0x09, 0xFF));
    EXPECT_EQ(fake_port_writes(),
              (Writes{{0x3C4, 0x09}, {0x3C4, 0x09}, {0x3C5, 0xFF}, {0x3C4, 0x09}, {0x3C4, 0x09}, {0x3C5, 0x05}}));
    EXPECT_EQ(fake_reg_value(0x3C4, 0x09), 0x05);
}

// An undefined register reads 0xFF and ignores writes, so setting the bits seems to work but
// clearing them does not.
TEST(SvgaProbe, AnAbsentRegisterReadingFFFails) {
    boot_with_fake_ports();
    EXPECT_FALSE(svga_probe_register_bits(0x3C4, 0x10, 0xFF));
    EXPECT_FALSE(svga_probe_port_bits(0x3CD, 0x3F));
}

// With mask 0x3F the probe writes 0x3F, 0x00 and then the old 0x12. With mask 0xFF the write of
// 0xFF reads back as 0x3F, so the clear is skipped and 0x12 is restored at once.
TEST(SvgaProbe, PortBitsTestAPlainPort) {
    boot_with_fake_ports();
    fake_reg(0x3CD, -1, 0x12, 0x3F);
    EXPECT_TRUE(svga_probe_port_bits(0x3CD, 0x3F));
    EXPECT_FALSE(svga_probe_port_bits(0x3CD, 0xFF));
    EXPECT_EQ(fake_reg_value(0x3CD, -1), 0x12);
    EXPECT_EQ(fake_port_writes(), (Writes{{0x3CD, 0x3F}, {0x3CD, 0x00}, {0x3CD, 0x12}, {0x3CD, 0xFF}, {0x3CD, 0x12}}));
}

// With a 64 KB step, window offset 0x8000 is byte 0x8000 in bank 0 and byte 0x18000 in bank 1. The
// bytes differ, so the probe passes, restores both and leaves bank 0 selected; the selection list
// fixes the exact order of its bank switches.
TEST(SvgaProbe, BankTestPassesWhenTwoBanksHoldDifferentBytesAndPutsThemBack) {
    test_boot("vga");
    svga_init();
    fake_vram_install(64);
    // B800:0000 lies 0x8000 into the window.
    fake_vram()[0x8000] = 0xAA;
    fake_vram()[0x18000] = 0xBB;
    EXPECT_TRUE(svga_probe_banks(fake_bank_select));
    EXPECT_EQ(fake_vram()[0x8000], 0xAA);
    EXPECT_EQ(fake_vram()[0x18000], 0xBB);
    EXPECT_EQ(svga_bank, 0);
    EXPECT_EQ(fake_banks_selected(), (std::vector<uint16_t>{1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0}));

    // A routine that moves nothing shows the same byte in both "banks".
    EXPECT_FALSE(svga_probe_banks(svga_bank_none));
    // The failed probe also puts the byte back.
    EXPECT_EQ(fake_vram()[0x8000], 0xAA);
}

// A chipset recognised by its registers alone, with what detection makes
// of it.
struct RegisterProbeCase {
    const char* name;
    // Holds 0x00 makes a read-only register that shows only its preset value.
    std::vector<std::tuple<uint16_t, int16_t, uint8_t, uint8_t>> registers;  // port, index, value, holds
    // The adapter flag that detection must set to 1.
    uint16_t SvgaAdapter::*flag;
    uint16_t memory_kb;
    uint16_t granularity_kb;
    SvgaBankRoutine routine;
};

// Cases in pairs differ only in a read-only preset, so the memory size must come from that
// register. Every register not listed reads 0xFF, so the other chipsets' probes fail.
const RegisterProbeCase REGISTER_PROBE_CASES[] = {
    {"Trident 8800", {{0x3C4, 0x0B, 0x02, 0x00}}, &SvgaAdapter::is_trident, 512, 64, svga_bank_trident},
    {"Trident 8900 with 512 KB",
     {{0x3C4, 0x0B, 0x03, 0x00}, {0x3D4, 0x1F, 0x01, 0x00}},
     &SvgaAdapter::is_trident_8900,
     512,
     64,
     svga_bank_trident},
    {"Trident 8900 with 1024 KB",
     {{0x3C4, 0x0B, 0x04, 0x00}, {0x3D4, 0x1F, 0x02, 0x00}},
     &SvgaAdapter::is_trident_8900,
     1024,
     64,
     svga_bank_trident},
    {"Tseng ET3000",
     {{0x3D4, 0x25, 0x00, 0x1F}, {0x3CD, -1, 0x40, 0x3F}},
     &SvgaAdapter::is_tseng,
     512,
     64,
     svga_bank_tseng_et3000},
    {"Tseng ET4000 with 1024 KB",
     {{0x3D4, 0x33, 0x00, 0x0F}, {0x3CD, -1, 0x00, 0xFF}, {0x3D4, 0x37, 0x0B, 0x00}},
     &SvgaAdapter::is_et4000,
     1024,
     64,
     svga_bank_tseng_et4000},
    {"Tseng ET4000 with 256 KB",
     {{0x3D4, 0x33, 0x00, 0x0F}, {0x3CD, -1, 0x00, 0xFF}, {0x3D4, 0x37, 0x03, 0x00}},
     &SvgaAdapter::is_et4000,
     256,
     64,
     svga_bank_tseng_et4000},
    {"Ahead A", {{0x3CE, 0x0F, 0x00, 0x20}}, &SvgaAdapter::is_ahead_a, 512, 64, svga_bank_ahead_a},
    {"Ahead B", {{0x3CE, 0x0F, 0x01, 0x20}}, &SvgaAdapter::is_ahead_b, 512, 64, svga_bank_ahead_b},
    {"Oak with 1024 KB",
     {{0x3DE, 0x11, 0x00, 0xFF}, {0x3DE, 0x0D, 0xC0, 0x00}},
     &SvgaAdapter::is_oak,
     1024,
     64,
     svga_bank_oak},
    {"Oak with 512 KB",
     {{0x3DE, 0x11, 0x00, 0xFF}, {0x3DE, 0x0D, 0x80, 0x00}},
     &SvgaAdapter::is_oak,
     512,
     64,
     svga_bank_oak},
};

// Each case boots afresh, since svga_detect keeps its first result.
TEST(SvgaDetect, RegisterProbesRecogniseTheirChipsets) {
    for (const RegisterProbeCase& c : REGISTER_PROBE_CASES) {
        SCOPED_TRACE(c.name);
        boot_with_fake_ports();
        for (auto [port, index, value, holds] : c.registers) fake_reg(port, index, value, holds);
        EXPECT_EQ(svga_detect(), 1);
        EXPECT_EQ(svga_adapter.found, 1);
        EXPECT_EQ(svga_adapter.*c.flag, 1);
        EXPECT_EQ(svga_adapter.memory_kb, c.memory_kb);
        EXPECT_EQ(svga_adapter.granularity_kb, c.granularity_kb);
        EXPECT_EQ(svga_adapter.bank_routine, c.routine);
    }
}

// Only sequencer register 6 is defined, so a probe writing there gets its value back, while
// everything else reads 0xFF. Detection then finds nothing and puts svga_bank back from 9 to 0.
TEST(SvgaDetect, NothingRecognisedGivesZeroWithTheStartingValues) {
    boot_with_fake_ports();
    fake_reg(0x3C4, 0x06, 0x00);  // a sequencer register 6 that holds what it is given
    svga_bank = 9;
    EXPECT_EQ(svga_detect(), 0);
    EXPECT_EQ(svga_adapter.found, 0);
    EXPECT_EQ(svga_adapter.memory_kb, 256);
    EXPECT_EQ(svga_adapter.granularity_kb, 64);
    EXPECT_EQ(svga_adapter.bank_routine, svga_bank_none);
    EXPECT_EQ(svga_bank, 0);
    EXPECT_EQ(fake_reg_value(0x3C4, 0x06), 0x12);  // a failed Cirrus Logic probe leaves its unlock key
}

// Once the Oak register is made read-only a new probe would fail, so an empty log and the flag
// still set show that the cached result came back.
TEST(SvgaDetect, ASecondCallReturnsTheFirstResultWithoutTouchingAPort) {
    boot_with_fake_ports();
    fake_reg(0x3DE, 0x11, 0x00, 0xFF);  // an Oak
    EXPECT_EQ(svga_detect(), 1);
    fake_port_log().clear();
    fake_reg(0x3DE, 0x11, 0x00, 0x00);  // were the chip probed again, it would fail now
    EXPECT_EQ(svga_detect(), 1);
    EXPECT_TRUE(fake_port_log().empty());
    EXPECT_EQ(svga_adapter.is_oak, 1);
}

}  // namespace
