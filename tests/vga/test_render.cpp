// The renderer: text in attribute colours with box drawing characters, mode
// 13h and the 360x480 planar screen through the DAC, packed Super VGA
// layouts, and snapshots at the mode's own size.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/vga/chipset.h"
#include "test_machine.h"
#include "vga_test.h"

namespace {

constexpr uint32_t YELLOW = 0xFFFF55, BLUE = 0x0000AA, RED = 0xAA0000, BLACK = 0;

// Width and height from a PNG file's header.
bool png_size(const std::string& path, uint32_t& width, uint32_t& height) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (b.size() < 24 || b[1] != 'P' || b[12] != 'I') return false;
    width = static_cast<uint32_t>(b[16] << 24 | b[17] << 16 | b[18] << 8 | b[19]);
    height = static_cast<uint32_t>(b[20] << 24 | b[21] << 16 | b[22] << 8 | b[23]);
    return true;
}

}  // namespace

TEST(VgaRender, TextShowsBoxDrawingInAttributeColours) {
    test_boot();
    const uint8_t frame[3] = {0xC9, 0xCD, 0xBB};  // top-left corner, double line, top-right corner
    for (int i = 0; i < 3; ++i) mem_write16(0xB800, static_cast<uint16_t>(2 * (80 + i)), 0x1E00 | frame[i]);
    ScreenImage screen = vga_screen();
    ASSERT_EQ(screen.width, 640u);
    ASSERT_EQ(screen.height, 400u);
    EXPECT_TRUE(screen.text);
    // The double line crosses the whole cell (x 8-15 of row 1) in yellow on
    // blue; its glyph rows come from the ROM's 8x16 set that AX=1130h shows.
    BiosRegs font = vga_call(0x1130, 0x0600);
    std::vector<uint32_t> full_lines;
    for (uint32_t line = 0; line < 16; ++line) {
        uint8_t bits = mem_read8(font.es, static_cast<uint16_t>(font.bp + 0xCD * 16 + line));
        if (bits == 0xFF) full_lines.push_back(line);
        if (bits != 0xFF && bits != 0) continue;
        for (uint32_t x = 8; x < 16; ++x)
            EXPECT_EQ(vga_pixel(screen, x, 16 + line), bits ? YELLOW : BLUE) << "line " << line;
    }
    ASSERT_EQ(full_lines.size(), 2u);
    EXPECT_EQ(vga_pixel(screen, 0, 0), BLACK);
    // Through the DAC: attribute colour 14 is DAC entry 0x3E.
    uint8_t green[3] = {0, 63, 0};
    vga_call(0x1012, 0x3E, 1, 0, green);
    EXPECT_EQ(vga_pixel(vga_screen(), 12, 16 + full_lines[0]), 0x00FF00u);
}

TEST(VgaRender, Mode13hAndThe360x480PlanarScreen) {
    test_boot();
    vga_call(0x0013);
    mem_write8(0xA000, 20 * 320 + 10, 4);
    ScreenImage screen = vga_screen();
    EXPECT_EQ(screen.width, 320u);
    EXPECT_EQ(screen.height, 200u);
    EXPECT_EQ(screen.mode_name, "320x200x256");
    EXPECT_EQ(vga_pixel(screen, 10, 20), RED);
    EXPECT_EQ(vga_pixel(screen, 11, 20), BLACK);

    vga_program_360x480();
    // Pixel (357, 479): plane 1, byte 89 of the last row.
    port_out16(0x3C4, 0x0202);
    mem_write8(0xA000, 479 * 90 + 89, 4);
    screen = vga_screen();
    EXPECT_EQ(screen.width, 360u);
    EXPECT_EQ(screen.height, 480u);
    EXPECT_EQ(vga_pixel(screen, 357, 479), RED);
    EXPECT_EQ(vga_pixel(screen, 356, 479), BLACK);
    EXPECT_EQ(vga_pixel(screen, 358, 479), BLACK);
}

TEST(VgaRender, PackedLayoutFromTheChipsetInterface) {
    test_boot("vga:1024+vesa");
    uint32_t serial = screen_mode_serial();
    vga_set_packed_mode({0x5D, 640, 480, 1024, 30, 16}, true);
    EXPECT_NE(screen_mode_serial(), serial);
    EXPECT_EQ(bda_read8(BDA_ROWS_MINUS_ONE), 29);
    EXPECT_EQ(bda_read8(BDA_CHAR_HEIGHT), 16);
    EXPECT_EQ(screen_refresh_hz(), 60u);
    ScreenImage before = vga_screen();
    EXPECT_EQ(before.width, 640u);
    EXPECT_EQ(before.height, 480u);
    mem_write8(0xA000, 0, 12);
    EXPECT_EQ(vga_pixel(vga_screen(), 0, 0), 0xFF5555u);  // standard colour 12
    vga_set_display_start(1024);
    EXPECT_EQ(vga_pixel(vga_screen(), 0, 0), BLACK);
}

TEST(VgaRender, SnapshotsAreAtTheModesOwnSize) {
    std::string path = testing::TempDir() + "vga_snapshot.png";
    struct Case {
        int rows;
        uint16_t mode;
        uint32_t width, height;
    };
    for (const Case& c : {Case{25, 0x03, 640, 400}, Case{43, 0xFF, 640, 344}, Case{25, 0x13, 320, 200}}) {
        MachineConfig config = test_config();
        config.text_rows = c.rows;
        test_boot(config);
        if (c.mode != 0xFF) vga_call(c.mode);
        ASSERT_TRUE(snapshot_write_png(path));
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(png_size(path, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    std::remove(path.c_str());
}

// A monitor renders again only when the card's change count moves: every
// way a program changes the picture must move it, and looking must not.
TEST(VgaRender, EveryChangeToThePictureMovesTheChangeCount) {
    struct Case {
        const char* what;
        void (*change)();
    };
    const Case cases[] = {
        {"video memory byte", [] { mem_write8(0xA000, 6, 7); }},
        {"video memory block", [] { mem_fill(0xA000, 0, 9, 320); }},
        {"DAC through its ports",
         [] {
             port_out(0x3C8, 0);
             for (int c = 0; c < 3; ++c) port_out(0x3C9, 63);
         }},
        {"DAC through the BIOS",
         [] {
             uint8_t red[3] = {63, 0, 0};
             vga_call(0x1012, 0, 1, 0, red);
         }},
        {"pel mask", [] { port_out(0x3C6, 0x0F); }},
        {"mode set", [] { vga_call(0x0003); }},
    };
    for (const Case& c : cases) {
        test_boot();
        vga_call(0x0013);
        mem_write8(0xA000, 5, 0x17);  // a pixel the pel mask 0x0F turns into colour 7
        port_out(0x3C8, 0x17);
        for (int i = 0; i < 3; ++i) port_out(0x3C9, 20);
        ScreenImage before = vga_screen();
        uint64_t count = screen_changes();
        mem_read8(0xA000, 5);
        port_in(0x3DA);
        port_in(0x3C9);
        vga_screen();
        EXPECT_EQ(screen_changes(), count) << c.what << ": reading and rendering changed nothing";
        c.change();
        EXPECT_NE(screen_changes(), count) << c.what;
        ScreenImage after = vga_screen();
        EXPECT_TRUE(after.rgb != before.rgb || after.width != before.width) << c.what << ": the picture changed";
    }
}

TEST(VgaRender, APaletteChangeRecoloursTheLastPictureAndLaterDrawingStillShows) {
    test_boot();
    vga_call(0x0013);
    mem_write8(0xA000, 5, 0x17);
    vga_screen();
    port_out(0x3C8, 0x17);
    for (int c = 0; c < 3; ++c) port_out(0x3C9, 63);
    EXPECT_EQ(vga_pixel(vga_screen(), 5, 0), 0xFFFFFFu);
    mem_write8(0xA000, 6, 0x17);
    EXPECT_EQ(vga_pixel(vga_screen(), 6, 0), 0xFFFFFFu);
}
