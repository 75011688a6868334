#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/message.h"
#include "pc/pc.h"
#include "pc/ports.h"
#include "pc/trace.h"
#include "test_machine.h"

namespace {

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What was accessed, without the caller.
std::string access_of(const std::string& line) { return line.substr(0, line.find(", caller ")); }

TEST(Trace, ListsEachUnimplementedAccessOnceWithItsCaller) {
    std::string path = testing::TempDir() + "dospc_trace.txt";
    MachineConfig config = test_config("vga");
    config.trace = path;
    ASSERT_TRUE(machine_boot(config, {"/test/PROGRAM.EXE"}));
    // One place in the code reading a port nothing answers at, three times
    // (a count the compiler cannot see keeps the loop from being unrolled).
    volatile int rounds = 3;
    for (int i = 0; i < rounds; ++i) port_in(0x2EA);
    port_out(0x2EA, 0x5A);
    port_out(0x3C4, 0x30);  // a sequencer index the plain VGA lacks
    port_in(0x3C5);
    port_out16(0x3CE, 0x1234);  // a graphics controller index it lacks
    BiosRegs vesa_info{};
    vesa_info.ax = 0x4F00;  // no VESA BIOS on a plain VGA
    bios_video(vesa_info);
    // Implemented accesses leave no line.
    port_in(0x3CC);
    port_out(0x3C4, 0x02);
    port_in(0x3C5);
    BiosRegs display{};
    display.ax = 0x1A00;
    bios_video(display);
    trace_close();

    std::vector<std::string> lines = read_lines(path);
    std::vector<std::string> accesses;
    for (const std::string& line : lines) accesses.push_back(access_of(line));
    EXPECT_EQ(accesses, (std::vector<std::string>{
                            "in  port 0x02EA -> 0xFF",
                            "out port 0x02EA <- 0x5A",
                            "in  sequencer 0x30 -> 0xFF",
                            "out graphics 0x34 <- 0x12",
                            "int 10h AX=4F00 BX=0000 CX=0000 DX=0000",
                        }));
    for (const std::string& line : lines) EXPECT_NE(line.find(", caller test_pc+0x"), std::string::npos) << line;
}

TEST(Trace, AFileThatCannotBeWrittenStopsTheBoot) {
    MachineConfig config = test_config("vga");
    config.trace = "/nonexistent-folder/trace.txt";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(machine_boot(config, {"/test/PROGRAM.EXE"}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("DOSPC_TRACE"), std::string::npos);
}

uint64_t never() { return CLOCK_NEVER; }
void nothing() {}

TEST(FullTables, StopTheProgramNamingTheTable) {
    EXPECT_EXIT(
        {
            ports_init();
            for (int i = 0; i < 1000; ++i) ports_map(0x100, 0x100, nullptr, nullptr);
        },
        testing::ExitedWithCode(MESSAGE_FATAL_STATUS), "port table full");
    EXPECT_EXIT(
        {
            clock_init(false);
            for (int i = 0; i < 1000; ++i) clock_add_source(never, nothing);
        },
        testing::ExitedWithCode(MESSAGE_FATAL_STATUS), "clock source table full");
}

}  // namespace
