// The card's ports: DAC index/data auto-increment, register files with
// unimplemented indexes, the attribute flip-flop, and the vertical retrace
// on the virtual clock.
#include <gtest/gtest.h>

#include "pc/clock.h"
#include "test_machine.h"
#include "vga_test.h"

TEST(VgaDac, DataPortMovesOnAfterEachThirdByteBothWays) {
    test_boot();
    port_out(0x3C8, 0xFE);
    const uint8_t written[9] = {1, 2, 3, 4, 5, 6, 0x7F, 0xC8, 9};  // entries 0xFE, 0xFF, then 0 (wraps)
    for (uint8_t v : written) port_out(0x3C9, v);
    EXPECT_EQ(port_in(0x3C8), 0x01);
    port_out(0x3C7, 0xFE);
    EXPECT_EQ(port_in(0x3C7), 0x03);                                // DAC in read mode
    const uint8_t expected[9] = {1, 2, 3, 4, 5, 6, 0x3F, 0x08, 9};  // 6-bit components
    for (uint8_t v : expected) EXPECT_EQ(port_in(0x3C9), v);
    // A write index set half-way through an entry starts a new entry.
    port_out(0x3C8, 0x10);
    port_out(0x3C9, 0x11);
    port_out(0x3C8, 0x20);
    for (uint8_t v : {0x21, 0x22, 0x23}) port_out(0x3C9, v);
    uint8_t rgb[6];
    vga_call(0x1017, 0x10, 1, 0, rgb);
    vga_call(0x1017, 0x20, 1, 0, rgb + 3);
    EXPECT_NE(rgb[0], 0x11);
    EXPECT_EQ(rgb[3], 0x21);
    EXPECT_EQ(rgb[5], 0x23);
}

TEST(VgaRegisters, UnimplementedIndexesAndTheInactiveCrtcAddressReadFF) {
    test_boot();
    port_out(0x3C4, 0x10);
    port_out(0x3C5, 0x55);
    EXPECT_EQ(port_in(0x3C5), 0xFF);
    port_out(0x3CE, 0x0F);
    EXPECT_EQ(port_in(0x3CF), 0xFF);
    port_out(0x3D4, 0x30);
    EXPECT_EQ(port_in(0x3D5), 0xFF);
    port_out(0x3D4, 0x0C);
    port_out(0x3D5, 0x12);
    EXPECT_EQ(port_in(0x3D5), 0x12);
    EXPECT_EQ(port_in(0x3B5), 0xFF);  // colour card: nothing at the mono address
    EXPECT_EQ(port_in(0x3CC), 0x67);  // mode 3's miscellaneous output
}

TEST(VgaRegisters, ReadingInputStatusResetsTheAttributeFlipFlop) {
    test_boot();
    port_in(0x3DA);
    port_out(0x3C0, 0x22);  // index 2: the flip-flop now expects data
    port_in(0x3DA);         // ... until input status 1 is read
    port_out(0x3C0, 0x22);  // so this is an index again
    port_out(0x3C0, 0x3F);  // and this the data
    EXPECT_EQ(port_in(0x3C0), 0x22);
    EXPECT_EQ(port_in(0x3C1), 0x3F);
}

TEST(VgaRegisters, CrtcProtectBitGuardsRegistersZeroToSeven) {
    test_boot();
    vga_call(0x0013);  // register 0x11 = 0x8E: protected
    port_out16(0x3D4, 0x5901);
    port_out(0x3D4, 0x01);
    EXPECT_EQ(port_in(0x3D5), 0x4F);
    port_out16(0x3D4, 0x0E11);
    port_out16(0x3D4, 0x5901);
    port_out(0x3D4, 0x01);
    EXPECT_EQ(port_in(0x3D5), 0x59);
}

namespace {

bool in_retrace() { return port_in(0x3DA) & 0x08; }

// Polls for the next start of a retrace; returns its time and counts reads.
uint64_t next_retrace_start(int& reads) {
    while (in_retrace()) ++reads;
    while (!in_retrace()) ++reads;
    return clock_now();
}

}  // namespace

TEST(VgaRetrace, RefreshRateAndRetraceLengthOnTheVirtualClock) {
    struct Case {
        const char* mode;
        uint64_t frame_ns;
    };
    for (const Case& c :
         {Case{"text", 1'000'000'000 / 70}, Case{"13h", 1'000'000'000 / 70}, Case{"360x480", 1'000'000'000 / 60}}) {
        SCOPED_TRACE(c.mode);
        test_boot();
        if (c.mode[0] == '1') vga_call(0x0013);
        if (c.mode[0] == '3') vga_program_360x480();
        EXPECT_EQ(screen_refresh_hz(), 1'000'000'000 / c.frame_ns);
        int reads = 0;
        uint64_t first = next_retrace_start(reads);
        uint64_t second = next_retrace_start(reads);
        // Each edge is found within a few reads (a read costs 1 us).
        EXPECT_NEAR(static_cast<double>(second - first), static_cast<double>(c.frame_ns), 4000.0);
        EXPECT_LT(reads, 20);
        uint64_t start = clock_now();
        while (port_in(0x3DA) & 0x09) {
        }
        uint64_t retrace = clock_now() - start;
        EXPECT_GT(retrace, 50'000u);  // two scan lines, about 64 us
        EXPECT_LT(retrace, 80'000u);
    }
}
