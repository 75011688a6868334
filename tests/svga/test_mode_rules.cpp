// Mode setting on a recognised Super VGA: the memory rule, the chipset's
// BIOS mode geometry and the height corrections.  The adapter record is
// filled as detection would leave it; the BIOS data area says what the
// chipset's BIOS left after its mode set.
#include <gtest/gtest.h>

#include "fake_hardware.h"
#include "pc/pc.h"
#include "svga/svga.h"
#include "test_machine.h"

namespace {

// Fills the adapter record as detection would for one chipset, with faked ports and banked memory
// whose bank step equals the granularity. fake_vram_install must follow svga_init, which puts
// svga_bank_none back as the bank routine.
void pretend_adapter(uint16_t SvgaAdapter::*flag, uint16_t memory_kb, uint16_t granularity_kb) {
    test_boot("vga");
    svga_init();
    fake_ports_install();
    fake_vram_install(granularity_kb);
    svga_detected = 1;
    svga_adapter.found = 1;
    svga_adapter.*flag = 1;
    svga_adapter.memory_kb = memory_kb;
    svga_adapter.granularity_kb = granularity_kb;
}

// Writes the BIOS data area bytes at 0x484 and 0x485: rows minus one and the character height. The
// tables below take their product as the BIOS height, so 30 rows of 16 give 480 lines.
void bios_screen(uint8_t rows, uint8_t char_height) {
    mem_write8(0x40, 0x84, static_cast<uint8_t>(rows - 1));
    mem_write8(0x40, 0x85, char_height);
}

// By memory size: 512 KB lowers 4 and 5 to 3, 256 KB lowers 4 and 6 to 1, 1024 KB lowers 6 and 7
// to 4, and at 2048 KB mode 7 gives -1. Modes 0 and -1 come back as asked.
TEST(SvgaModeRules, TheRequestIsLoweredToWhatTheMemoryHolds) {
    struct {
        uint16_t memory_kb;
        int16_t request, entered;
    } cases[] = {{512, 5, 3},  {512, 3, 3},  {512, 4, 3},    {256, 4, 1},   {256, 6, 1},  {256, 0, 0},
                 {1024, 6, 4}, {1024, 7, 4}, {1024, -1, -1}, {2048, 7, -1}, {2048, 6, 6}, {2048, 5, 5}};
    for (auto c : cases) {
        pretend_adapter(&SvgaAdapter::is_vesa, c.memory_kb, 64);
        bios_screen(30, 16);
        EXPECT_EQ(svga_set_mode(c.request), c.entered) << c.memory_kb << " KB, request " << c.request;
        EXPECT_EQ(svga_current_mode(), c.entered);
    }
}

struct GeometryCase {
    const char* name;
    uint16_t SvgaAdapter::*flag;
    uint16_t granularity_kb;
    int16_t mode;
    uint8_t rows, char_height;  // what the BIOS reports
    // table_rows is the BIOS height, rows times char_height, and also how many row-table entries
    // the mode set fills. height is the corrected height the kit reports.
    uint16_t width, height, bytes_per_line, table_rows;
};

// Oak mode 1, Genoa mode 4 and Chips mode 4 report fewer lines than the BIOS gives, while their
// row tables still cover the full BIOS height.
const GeometryCase GEOMETRY_CASES[] = {
    {"Tseng mode 1, 25 rows of 14 lines", &SvgaAdapter::is_tseng, 64, 1, 25, 14, 640, 350, 640, 350},
    {"Oak mode 1, 30 rows of 16 lines", &SvgaAdapter::is_oak, 64, 1, 30, 16, 640, 400, 640, 480},
    {"Genoa mode 4 in 800x600", &SvgaAdapter::is_genoa, 64, 4, 37, 16, 800, 480, 800, 592},
    {"Paradise mode 3", &SvgaAdapter::is_paradise, 4, 3, 30, 16, 640, 480, 640, 480},
    {"Tseng mode 3, 37 rows", &SvgaAdapter::is_tseng, 64, 3, 37, 16, 800, 600, 800, 600},
    {"Tseng mode 3, 30 rows", &SvgaAdapter::is_tseng, 64, 3, 30, 16, 800, 480, 800, 480},
    {"Compaq mode 1", &SvgaAdapter::is_compaq, 4, 1, 30, 16, 640, 400, 1024, 480},
    // The same BIOS mode as mode 1, so the same 1024 bytes per line.
    {"Compaq mode 3", &SvgaAdapter::is_compaq, 4, 3, 30, 16, 640, 480, 1024, 480},
    {"Trident 8900 mode 4", &SvgaAdapter::is_trident_8900, 64, 4, 48, 16, 1024, 768, 1024, 768},
    {"ATI mode 4", &SvgaAdapter::is_ati, 64, 4, 48, 16, 1024, 768, 1024, 768},
    {"Chips mode 4", &SvgaAdapter::is_chips, 16, 4, 37, 16, 800, 480, 800, 592},
};

TEST(SvgaModeRules, ChipsetModesTakeTheirGeometryAndCorrectTheHeight) {
    for (const GeometryCase& c : GEOMETRY_CASES) {
        SCOPED_TRACE(c.name);
        pretend_adapter(c.flag, 2048, c.granularity_kb);
        // Trident 8900 cases also need is_trident set.
        if (c.flag == &SvgaAdapter::is_trident_8900) svga_adapter.is_trident = 1;
        bios_screen(c.rows, c.char_height);
        // The entry just past the BIOS height is marked and must stay unwritten.
        svga_row_table[c.table_rows] = {0xBEEF, 0xBEEF};
        ASSERT_EQ(svga_set_mode(c.mode), c.mode);
        EXPECT_EQ(svga_max_x() + 1, c.width);
        EXPECT_EQ(svga_max_y() + 1, c.height);
        EXPECT_EQ(svga_bytes_per_line, c.bytes_per_line);
        EXPECT_EQ(svga_granularity_kb, c.granularity_kb);
        EXPECT_EQ(svga_max_colour(), 255);
        EXPECT_EQ(svga_video_segment, 0xA000);
        // The last row's start splits into bank and offset by the granularity. For Compaq mode 1
        // that is 479 * 1024 = 490496, which is bank 119 at offset 3072 in 4 KB units.
        uint32_t last = (c.table_rows - 1u) * c.bytes_per_line;
        uint32_t step = c.granularity_kb * 1024u;
        EXPECT_EQ(svga_row_table[c.table_rows - 1].offset, last % step);
        EXPECT_EQ(svga_row_table[c.table_rows - 1].bank, last / step);
        EXPECT_EQ(svga_row_table[c.table_rows].offset, 0xBEEF);  // no row past the BIOS's height
    }
}

TEST(SvgaModeRules, AnEverexBiosOnATridentChipGivesTheEverexModes) {
    pretend_adapter(&SvgaAdapter::is_trident_8900, 1024, 64);
    svga_adapter.is_trident = 1;
    svga_adapter.is_everex = 1;
    bios_screen(37, 16);
    // With both flags set, the Everex flag decides the mode geometry.
    EXPECT_EQ(svga_set_mode(4), 4);
    EXPECT_EQ(svga_max_x() + 1, 800);  // Everex's 800-wide mode, not the 8900's 1024
}

// A mode the memory allows but the chipset cannot enter gives the largest
// kit mode below it that the chipset enters, with that mode's geometry.
TEST(SvgaModeRules, ModesTheChipsetLacksFallToTheLargestItHas) {
    struct {
        const char* name;
        uint16_t SvgaAdapter::*flag;
        uint16_t memory_kb;
        int16_t request, entered;
        uint16_t width, height;
    } cases[] = {
        {"Cirrus Logic by its identification register, mode 1", &SvgaAdapter::is_cirrus_id, 256, 1, 0, 320, 200},
        {"Cirrus Logic by its identification register, mode 4", &SvgaAdapter::is_cirrus_id, 256, 4, 0, 320, 200},
        {"Cirrus Logic, mode 2", &SvgaAdapter::is_cirrus, 1024, 2, 2, 640, 480},
        {"Cirrus Logic 2048 KB, mode 5", &SvgaAdapter::is_cirrus, 2048, 5, 4, 1024, 768},
        {"Tseng 2048 KB, mode 5", &SvgaAdapter::is_tseng, 2048, 5, 4, 1024, 768},
        {"VESA 2048 KB, mode 5", &SvgaAdapter::is_vesa, 2048, 5, 5, 1280, 1024},
        {"Cirrus Logic 2048 KB, planar mode", &SvgaAdapter::is_cirrus, 2048, 6, 6, 360, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses 4 KB granularity and a BIOS height of 48 rows of 16 lines.
        pretend_adapter(c.flag, c.memory_kb, 4);
        bios_screen(48, 16);
        // The entered mode's last row is marked, and the check below finds it rebuilt, so rows are
        // built for the mode entered rather than the one asked for.
        svga_row_table[c.height - 1] = {0xBEEF, 0xBEEF};
        EXPECT_EQ(svga_set_mode(c.request), c.entered);
        EXPECT_EQ(svga_current_mode(), c.entered);
        EXPECT_EQ(svga_max_x() + 1, c.width);
        EXPECT_EQ(svga_max_y() + 1, c.height);
        uint32_t start = (c.height - 1u) * svga_bytes_per_line;
        EXPECT_EQ(svga_row_table[c.height - 1].offset, start % (svga_granularity_kb * 1024u)) << "rows built";
    }
}

TEST(SvgaModeRules, BiosHeightsOfZeroOrPastTheTableStayInsideIt) {
    pretend_adapter(&SvgaAdapter::is_tseng, 1024, 64);
    bios_screen(0, 16);  // 256 rows kept to 8 bits: 0
    // Row 0 is marked and must stay so: a height of 0 builds no rows, yet the mode still reports
    // 400 lines.
    svga_row_table[0] = {0xBEEF, 0xBEEF};
    EXPECT_EQ(svga_set_mode(1), 1);
    EXPECT_EQ(svga_row_table[0].offset, 0xBEEF);
    EXPECT_EQ(svga_max_y() + 1, 400);
    // At 2048 lines row 1023 is still filled, at bank 1023 * 1024 / 65536 = 15, and the reported
    // height stays 480.
    bios_screen(64, 32);  // 2048 lines
    EXPECT_EQ(svga_set_mode(4), 4);
    EXPECT_EQ(svga_row_table[1023].bank, 1023 * 1024 / 65536);
    EXPECT_EQ(svga_max_y() + 1, 480);
}

TEST(SvgaModeRules, AClearFollowsEveryModeSet) {
    pretend_adapter(&SvgaAdapter::is_paradise, 512, 4);
    bios_screen(30, 16);
    // Filling with 0x77 first makes the zeros show the clear. 512 KB in 4 KB banks needs 128 bank
    // selects, each recorded by fake_bank_select.
    fake_vram().assign(fake_vram().size(), 0x77);
    svga_set_mode(2);
    EXPECT_EQ(std::count(fake_vram().begin(), fake_vram().begin() + 512 * 1024, 0), 512 * 1024);
    EXPECT_EQ(fake_banks_selected().size(), 128u);
}

}  // namespace
