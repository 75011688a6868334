// The stand-in PC as programs meet it: argument zero, configuration errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_program.h"

namespace fs = std::filesystem;

namespace {

// The binary is found under the build folder. canonical resolves it to an absolute path with no
// links, which is how argument zero is expected to appear.
std::string dospc_path() { return fs::canonical(test_build_dir() + "/pc/dospc").string(); }

TEST(Programs, ArgumentZeroIsTheAbsolutePathHoweverTheProgramIsStarted) {
    fs::path exe = dospc_path();
    fs::path folder = exe.parent_path();
    // This is the line in which the program reports its own path.
    std::string expected = "  program     " + exe.string() + "\n";

    // When started by bare name and found through PATH, argument zero must still be the absolute
    // path.
    ProgramResult by_path = run_program({"dospc"}, {"PATH=" + folder.string()});
    EXPECT_EQ(by_path.status, 0) << by_path.err;
    EXPECT_NE(by_path.out.find(expected), std::string::npos) << by_path.out;

    // When started by a relative path from the build folder's parent, the report must show the
    // same absolute path.
    ProgramResult relative = run_program({"./pc/dospc"}, {}, folder.parent_path().string());
    EXPECT_EQ(relative.status, 0) << relative.err;
    EXPECT_NE(relative.out.find(expected), std::string::npos) << relative.out;
}

// Each setting gives one variable a bad value. The run must stop with status 2 and print nothing
// on standard output. It must write a single error line whose text after the prefix starts with
// the variable's name.
TEST(Programs, BadSettingStopsBeforeStartWithOneLineAndStatus2) {
    struct Case {
        const char* setting;
        const char* named;
    } cases[] = {
        {"DOSPC_DISPLAY=tv", "DOSPC_DISPLAY"},
        {"DOSPC_ADAPTER=hercules", "DOSPC_ADAPTER"},
        {"DOSPC_ADAPTER=et4000:300", "DOSPC_ADAPTER"},
        {"DOSPC_KEYS=2x:esc", "DOSPC_KEYS"},
        {"DOSPC_KEYS=esc,,", "DOSPC_KEYS"},
        {"DOSPC_KEYS=3601s:esc", "DOSPC_KEYS"},
        {"DOSPC_SOUND=loud", "DOSPC_SOUND"},
        {"DOSPC_TEXT_ROWS=30", "DOSPC_TEXT_ROWS"},
        {"DOSPC_FM=maybe", "DOSPC_FM"},
        {"DOSPC_MEMORY_KB=-5", "DOSPC_MEMORY_KB"},
        {"DOSPC_TERMINAL_GRAPHICS=ascii", "DOSPC_TERMINAL_GRAPHICS"},
    };
    for (const Case& c : cases) {
        ProgramResult r = run_program({dospc_path()}, {c.setting});
        EXPECT_EQ(r.status, 2) << c.setting;
        EXPECT_EQ(r.out, "") << c.setting;
        // 7 is the length of the "dospc: " prefix.
        EXPECT_EQ(r.err.find(c.named), 7u) << r.err;  // after "dospc: "
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(Programs, WindowWithoutDisplayOrTerminalSaysSoInOneLineAndEndsWith1) {
    // Clearing both display variables leaves no window system to open. Turning sound off and
    // giving a key script keep the run from waiting on anything else.
    ProgramResult r = run_program(
        {dospc_path()}, {"DOSPC_DISPLAY=window", "DISPLAY=", "WAYLAND_DISPLAY=", "DOSPC_SOUND=off", "DOSPC_KEYS=esc"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("DISPLAY"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(Programs, HeadlessKeyWaitAfterTheScriptEndsWithStatus3) {
    // A script holding only a delay and a snapshot leaves the program's key wait unanswered, so
    // the run ends with 3 and one error line. Adding esc lets it finish with 0.
    ProgramResult r = run_program({dospc_path()}, {"DOSPC_KEYS=1s:shot"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    ProgramResult with_key = run_program({dospc_path()}, {"DOSPC_KEYS=esc"});
    EXPECT_EQ(with_key.status, 0) << with_key.err;
}

// The machine's own output failing ends the run with 1 and the reason, the
// file it could not write named; a recording that cannot even be opened
// stops the run before the program starts.
TEST(Programs, ASnapshotOrRecordingThatCannotBeWrittenEndsTheRunWithStatus1) {
    fs::path folder = fs::temp_directory_path() / ("dospc_output_" + std::to_string(getpid()));
    fs::create_directories(folder);
    // Writes to /dev/full fail. A recording linked to it therefore fails once sound is written,
    // after the program has started.
    fs::create_symlink("/dev/full", folder / "full.wav");
    // Each case gives the environment, the path the error must name before ": ", and whether the
    // program printed output before the failure. A missing snapshot folder fails when the shot is
    // taken. A recording in a missing folder cannot be opened, so the run stops first.
    struct Case {
        std::vector<std::string> env;
        std::string named;
        bool program_ran;
    } cases[] = {
        {{"DOSPC_KEYS=shot,esc", "DOSPC_SNAPSHOTS=" + (folder / "missing").string()},
         (folder / "missing" / "001.png").string(),
         true},
        {{"DOSPC_KEYS=esc", "DOSPC_SOUND=" + (folder / "missing" / "song.wav").string()},
         (folder / "missing" / "song.wav").string(),
         false},
        {{"DOSPC_KEYS=2s:esc", "DOSPC_SOUND=" + (folder / "full.wav").string()}, (folder / "full.wav").string(), true},
    };
    for (const Case& c : cases) {
        ProgramResult r = run_program({dospc_path()}, c.env);
        EXPECT_EQ(r.status, 1) << c.named;
        EXPECT_NE(r.err.find(c.named + ": "), std::string::npos) << r.err;
        EXPECT_EQ(r.out.empty(), !c.program_ran) << r.out;
    }
    // Removing the folder must delete only the link and leave /dev/full in place.
    EXPECT_TRUE(fs::exists("/dev/full"));
    fs::remove_all(folder);
}

}  // namespace
