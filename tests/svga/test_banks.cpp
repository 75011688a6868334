// The bank routines against the port writes they make.
#include <gtest/gtest.h>

#include "fake_hardware.h"
#include "pc/pc.h"
#include "svga/svga.h"
#include "test_machine.h"

namespace {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// A register preset before the routine runs; index -1 marks a plain port.
struct FakeSetting {
    uint16_t port;
    int16_t index;
    uint8_t value;
};

struct BankCase {
    const char* name;
    SvgaBankRoutine routine;
    uint16_t bank;
    std::vector<FakeSetting> registers;  // what the chip holds before
    // Every write the routine must make, in order; reads are not compared.
    Writes writes;
};

// The odd-bank and bank-2 cases run one routine on presets that differ in the bits it rewrites, so
// each of those bits is checked going both ways.
const BankCase BANK_CASES[] = {
    {"none", svga_bank_none, 7, {}, {}},
    {"Tseng ET3000", svga_bank_tseng_et3000, 5, {}, {{0x3CD, 0x6D}}},
    {"Tseng ET4000", svga_bank_tseng_et4000, 0x0B, {}, {{0x3BF, 0x03}, {0x3D8, 0xA0}, {0x3CD, 0xBB}}},
    {"Trident",
     svga_bank_trident,
     1,
     {{0x3CE, 6, 0x01}},
     {{0x3CE, 0x06}, {0x3CE, 0x06}, {0x3CF, 0x05}, {0x3C4, 0x0B}, {0x3C5, 0x00}, {0x3C4, 0x0E}, {0x3C5, 0x03}}},
    {"Video7",
     svga_bank_video7,
     0x0E,
     {{0x3C4, 0xF6, 0x5A}, {0x3C2, -1, 0x43}},
     {{0x3C4, 0x06},
      {0x3C5, 0xEA},
      {0x3C4, 0xF9},
      {0x3C5, 0x00},
      {0x3C4, 0xF6},
      {0x3C4, 0xF6},
      {0x3C5, 0x5F},
      {0x3C2, 0x63}}},
    {"Video7 odd bank",
     svga_bank_video7,
     0x01,
     {{0x3C4, 0xF6, 0x5F}, {0x3C2, -1, 0x63}},
     {{0x3C4, 0x06},
      {0x3C5, 0xEA},
      {0x3C4, 0xF9},
      {0x3C5, 0x01},
      {0x3C4, 0xF6},
      {0x3C4, 0xF6},
      {0x3C5, 0x50},
      {0x3C2, 0x43}}},
    {"Paradise", svga_bank_paradise, 15, {}, {{0x3CE, 0x0F}, {0x3CF, 0x05}, {0x3CE, 0x09}, {0x3CF, 0x0F}}},
    {"Cirrus Logic", svga_bank_cirrus, 0x20, {}, {{0x3C4, 0x06}, {0x3C5, 0x12}, {0x3CE, 0x09}, {0x3CF, 0x20}}},
    {"Chips and Technologies",
     svga_bank_chips,
     0x1F,
     {},
     {{0x46E8, 0x1E},
      {0x46E9, 0x00},
      {0x103, 0x80},
      {0x104, 0x00},
      {0x46E8, 0x0E},
      {0x46E9, 0x00},
      {0x3D6, 0x10},
      {0x3D7, 0x1F}}},
    {"ATI",
     svga_bank_ati,
     9,
     {{FAKE_ATI_PORT, 0xB2, 0xFF}},
     {{FAKE_ATI_PORT, 0xB2}, {FAKE_ATI_PORT, 0xB2}, {FAKE_ATI_PORT + 1, 0xF3}}},
    {"Everex odd bank",
     svga_bank_everex,
     1,
     {{0x3C4, 8, 0x05}, {0x3C2, -1, 0x43}},
     {{0x3C4, 0x08}, {0x3C4, 0x08}, {0x3C5, 0x85}, {0x3C2, 0x63}}},
    {"Everex bank 2",
     svga_bank_everex,
     2,
     {{0x3C4, 8, 0x85}, {0x3C2, -1, 0x63}},
     {{0x3C4, 0x08}, {0x3C4, 0x08}, {0x3C5, 0x05}, {0x3C2, 0x43}}},
    {"Ahead A",
     svga_bank_ahead_a,
     7,
     {{0x3C2, -1, 0x43}, {0x3D0, -1, 0xA8}},
     {{0x3CE, 0x0F}, {0x3CF, 0x20}, {0x3C2, 0x63}, {0x3CF, 0x00}, {0x3CF, 0x00}, {0x3D0, 0xAB}}},
    {"Ahead B", svga_bank_ahead_b, 3, {}, {{0x3CE, 0x0F}, {0x3CF, 0x20}, {0x3CE, 0x0D}, {0x3CF, 0x33}}},
    {"Oak", svga_bank_oak, 0x1A, {}, {{0x3DE, 0x11}, {0x3DF, 0xAA}}},
    {"Genoa", svga_bank_genoa, 5, {}, {{0x3C4, 0x06}, {0x3C5, 0x6D}}},
    {"NCR", svga_bank_ncr, 0x1F, {}, {{0x3C4, 0x18}, {0x3C5, 0x1F}, {0x3C4, 0x19}, {0x3C5, 0x00}}},
    {"Compaq", svga_bank_compaq, 0x7F, {}, {{0x3CE, 0x0F}, {0x3CF, 0x05}, {0x3CE, 0x45}, {0x3CF, 0x7F}}},
};

// fake_ports_install comes last, clearing the registers and the log, so each case starts with an
// empty log.
void boot_with_fake_ports() {
    test_boot("vga");
    svga_init();
    fake_ports_install();
}

TEST(SvgaBanks, EachRoutineWritesItsChipsBankRegistersWithInterruptsOff) {
    for (const BankCase& c : BANK_CASES) {
        SCOPED_TRACE(c.name);
        boot_with_fake_ports();
        // The ATI case expects its writes at FAKE_ATI_PORT, so the adapter is pointed there after
        // svga_init has run.
        svga_adapter.ati_port = FAKE_ATI_PORT;
        // Presets keep every written bit (holds defaults to 0xFF), so routines that read a
        // register and write it back see these values.
        for (const FakeSetting& r : c.registers) fake_reg(r.port, r.index, r.value);
        // No case uses this bank number, so the check below shows that the routine stored c.bank.
        svga_bank = 0xFFFF;
        c.routine(c.bank);
        EXPECT_EQ(fake_port_writes(), c.writes);
        EXPECT_EQ(svga_bank, c.bank);
        // Every logged access, reads included, must happen with interrupts off, and interrupts
        // must be on again afterwards.
        for (const PortAccess& access : fake_port_log()) EXPECT_FALSE(access.interrupts) << access.port;
        EXPECT_TRUE(int_enabled());
    }
}

// The cases: 4 KB units put bank 3 at 3 * 64 / 4 = 48, 16 KB units put bank 5 at 20, 64 KB leaves
// bank 3 at 3, and a granularity of 0 also leaves it at 3. No mapped port is written.
TEST(SvgaBanks, VesaPositionsTheWindowInGranularityUnits) {
    struct {
        uint16_t granularity_kb, bank, position;
    } cases[] = {{4, 3, 48}, {64, 3, 3}, {16, 5, 20}, {0, 3, 3}};
    for (auto c : cases) {
        boot_with_fake_ports();
        svga_vesa_granularity_kb = c.granularity_kb;
        svga_bank_vesa(c.bank);
        EXPECT_EQ(svga_bank, c.position) << "granularity " << c.granularity_kb;
        EXPECT_TRUE(fake_port_writes().empty());
    }
}

TEST(SvgaBanks, SelectBankCallsTheAdaptersRoutine) {
    boot_with_fake_ports();
    // After svga_init the adapter's routine is svga_bank_none, so only svga_bank changes.
    svga_select_bank(4);
    EXPECT_EQ(svga_bank, 4);
    EXPECT_TRUE(fake_port_writes().empty());  // the start-up routine only stores the number
    // Replacing the routine makes svga_select_bank go through Oak's index and data ports.
    svga_adapter.bank_routine = svga_bank_oak;
    svga_select_bank(2);
    EXPECT_EQ(fake_port_writes(), (Writes{{0x3DE, 0x11}, {0x3DF, 0x22}}));
}

// Each value set here differs from its start value, so each check below shows that svga_init
// resets it; svga_max_y() + 1 of 0 means a max_y of -1.
TEST(SvgaState, InitGivesTheProgramStartValues) {
    test_boot("vga");
    svga_mode = 4;
    svga_height = 600;
    svga_saved_text_mode = 0x103;
    svga_detected = 1;
    svga_adapter.is_tseng = 1;
    svga_adapter.bank_routine = svga_bank_tseng_et3000;
    svga_init();
    EXPECT_EQ(svga_saved_text_mode, 3);
    EXPECT_EQ(svga_current_mode(), 0);
    EXPECT_EQ(svga_max_x(), -1);
    EXPECT_EQ(svga_max_y() + 1, 0);
    EXPECT_EQ(svga_max_colour(), 0);
    EXPECT_EQ(svga_detected, 0);
    EXPECT_EQ(svga_adapter.is_tseng, 0);
    EXPECT_EQ(svga_adapter.bank_routine, svga_bank_none);
    EXPECT_EQ(svga_video_memory_kb(), 0);
}

}  // namespace
