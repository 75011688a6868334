// The kit's modes on every adapter: the mode the memory rule and the
// board's own modes give, its geometry and row table, a cleared memory, and
// a full-screen test pattern written row by row that the screen shows
// exactly.
#include <gtest/gtest.h>

#include <algorithm>

#include "adapters.h"
#include "pc/pc.h"
#include "pc/screen.h"
#include "pc/vga/card.h"

namespace {

constexpr int16_t REQUESTS[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7};

// The mode entered for each request above.
struct MemoryRule {
    uint32_t kb;
    int16_t entered[std::size(REQUESTS)];
};
const MemoryRule SUPER_VGA_RULES[] = {
    {256, {-1, 0, 1, 1, 1, 1, 1, 1, 1}},
    {512, {-1, 0, 1, 2, 3, 3, 3, 3, 3}},
    {1024, {-1, 0, 1, 2, 3, 4, 4, 4, 4}},
    {2048, {-1, 0, 1, 2, 3, 4, 5, 6, -1}},
};
const int16_t PLAIN_VGA_RULE[] = {0, 0, 0, 0, 0, 0, 0, 6, 0};
const int16_t NO_VGA_BIOS_RULE[] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};

const int16_t* memory_rule(const AdapterFamily& family, uint32_t kb) {
    if (std::string(family.adapter) == "none") return NO_VGA_BIOS_RULE;
    if (!family.found) return PLAIN_VGA_RULE;
    for (const MemoryRule& rule : SUPER_VGA_RULES)
        if (rule.kb == kb) return rule.entered;
    return nullptr;
}

// A mode the memory allows but the board cannot show gives the largest
// kit mode below it that the board shows (320x200 at the least).
int16_t mode_shown(const AdapterFamily& family, int16_t mode) {
    if (mode < 1 || mode > 5) return mode;
    while (mode > 0 && family.modes[mode - 1].width == 0) --mode;
    return mode;
}

constexpr KitGeometry MODE_320 = {320, 200, 320, 200};

// A colour for every index that the screen gives back unmistakably: red
// carries bits 0-5 of the index, green bits 6-7.
void load_index_palette() {
    uint8_t rgb[256 * 3];
    for (int i = 0; i < 256; ++i) {
        rgb[i * 3] = static_cast<uint8_t>(i & 0x3F);
        rgb[i * 3 + 1] = static_cast<uint8_t>(i >> 6);
        rgb[i * 3 + 2] = 0;
    }
    svga_set_palette(rgb, 0, 256);
}

uint8_t screen_index(const ScreenImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    return static_cast<uint8_t>((p[0] >> 2) | ((p[1] >> 2) << 6));
}

uint8_t pattern(uint32_t x, uint32_t y) { return static_cast<uint8_t>(x * 7 + y * 13 + (x >> 5) + (y >> 3)); }

void write_pattern(uint16_t width, uint16_t height) {
    std::vector<uint8_t> row(width);
    for (uint16_t y = 0; y < height; ++y) {
        for (uint16_t x = 0; x < width; ++x) row[x] = pattern(x, y);
        svga_write_row(0, static_cast<int16_t>(y), width, row.data(), SVGA_OP_COPY);
    }
}

// Where the kit wrote pixel (x, y), the screen shows it; elsewhere colour 0.
void expect_pattern_on_screen(const ScreenImage& image) {
    int wrong = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            uint8_t expected = y < svga_height && x < svga_width ? pattern(x, y) : 0;
            if (screen_index(image, x, y) != expected && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << int(screen_index(image, x, y)) << ", not "
                              << int(expected);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Rows the mode did not build keep the table's start values (0, 0).
void expect_row_table(const KitGeometry& geometry, uint32_t step_kb) {
    uint32_t step = step_kb * 1024;
    for (uint32_t row = 0; row < SVGA_ROW_TABLE_SIZE; ++row) {
        uint32_t start = row < geometry.table_rows ? row * geometry.bytes_per_line : 0;
        const SvgaRowStart& entry = svga_row_table[row];
        if (entry.offset == start % step && entry.bank == start / step) continue;
        ADD_FAILURE() << "row " << row << " starts at (" << entry.offset << ", " << entry.bank << ")";
        return;
    }
}

// The kit's mode with what it leaves: geometry, row table, memory and, with
// `pattern_test`, the screen.
void check_kit_mode(const AdapterFamily& family, int16_t mode, bool pattern_test) {
    const KitGeometry& geometry = mode == 0 ? MODE_320 : family.modes[mode - 1];
    EXPECT_EQ(svga_width, geometry.width);
    EXPECT_EQ(svga_height, geometry.height);
    EXPECT_EQ(svga_bytes_per_line, geometry.bytes_per_line);
    expect_row_table(geometry, mode == 0 || svga_adapter.is_vesa ? 64 : family.step_kb);

    // Mode 0 clears the 64 KB it shows; the Super VGA modes all memory.
    size_t cleared = mode == 0 ? 0x10000 : vga.memory.size();
    EXPECT_EQ(std::count(vga.memory.begin(), vga.memory.begin() + cleared, 0), static_cast<long>(cleared));
    if (!pattern_test) return;

    load_index_palette();
    write_pattern(svga_width, svga_height);
    ScreenImage after;
    screen_render(after);
    EXPECT_FALSE(after.text);
    const VgaPackedMode* packed = vga_packed_mode();
    EXPECT_EQ(packed ? packed->bytes_per_line : 320u, svga_bytes_per_line) << "lines as far apart as the screen's";
    expect_pattern_on_screen(after);
}

class ChipsetModes : public ::testing::TestWithParam<size_t> {};

TEST_P(ChipsetModes, EveryKitModeOnEveryBoard) {
    const AdapterFamily& family = adapter_families()[GetParam()];
    // The screen test runs once for each mode: a larger board of the family
    // shows it the same way.
    bool pattern_tested[6] = {};
    for (uint32_t kb : family.sizes_kb) {
        const int16_t* rule = memory_rule(family, kb);
        ASSERT_NE(rule, nullptr);
        for (size_t r = 0; r < std::size(REQUESTS); ++r) {
            std::string adapter = adapter_name(family, kb);
            SCOPED_TRACE(adapter + ", kit mode " + std::to_string(REQUESTS[r]));
            boot_adapter(adapter);
            std::fill(vga.memory.begin(), vga.memory.end(), 0xAA);
            int16_t expected = mode_shown(family, rule[r]);
            int16_t entered = svga_set_mode(REQUESTS[r]);
            EXPECT_EQ(entered, expected);
            EXPECT_EQ(svga_current_mode(), expected);
            if (entered < 0 || entered > 5 || entered != expected) continue;
            check_kit_mode(family, entered, !pattern_tested[entered]);
            pattern_tested[entered] = true;
            if (HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, ChipsetModes, ::testing::Range<size_t>(0, adapter_families().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return adapter_test_name(adapter_families()[info.param]);
                         });

}  // namespace

namespace {

// Detection gives a Genoa 512 KB, so the memory rule never lets it reach
// kit mode 4; with the figure raised, mode 4 runs BIOS mode 0x5E, 800 wide,
// and its 600 lines are 168 away from 768: the height becomes 480.
TEST(ChipsetGenoa, ModeFourIs800WideAnd480High) {
    boot_adapter("genoa:512");
    svga_detect();
    svga_adapter.memory_kb = 1024;
    EXPECT_EQ(svga_set_mode(4), 4);
    EXPECT_EQ(mem_read8(0x40, 0x49), 0x5E);
    EXPECT_EQ(svga_width, 800);
    EXPECT_EQ(svga_bytes_per_line, 800);
    EXPECT_EQ(svga_height, 480);
}

}  // namespace
