// KELVOR run inside the test, so that the machine can be looked at after
// it ended: the text mode it leaves, a break, and the stops that only a
// file vanishing during the run can bring about.
#include "packer_test.h"

namespace {

struct InProcess : PackerTest {
    std::string viewer;  // a one-picture viewer in the folder

    void SetUp() override {
        PackerTest::SetUp();
        write_bytes("pic.gif", flat_gif(64, 40, 250, 0, 0));
        ASSERT_EQ(kelvor({"pic"}).status, 0);
        // A viewer whose picture lost its signature on disk.
        Bytes text = read_bytes("PIC.EXE");
        const size_t picture = text.size() - RECORD_SIZE - TRAILER_SIZE - flat_gif(64, 40, 250, 0, 0).size();
        std::memcpy(&text[picture], "TXT", 3);
        write_bytes("TEXT.EXE", text);
        viewer = (folder / "PIC.EXE").string();
    }

    // Boots a machine for `args` and reads the container, as start-up does.
    void open_container(const MachineConfig& config, const std::vector<std::string>& args) {
        kelvor_boot(config, args);
        ASSERT_EQ(machine_call([&] {
                      container_open_self(args[0].c_str());
                      container_read_trailer();
                      container_read_directory();
                      return 0;
                  }),
                  0);
    }

    InProcessRun call(const std::function<void()>& step) {
        InProcessRun run;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        run.status = machine_call([&] {
            step();
            return 0;
        });
        run.err = ::testing::internal::GetCapturedStderr();
        run.out = ::testing::internal::GetCapturedStdout();
        return run;
    }
};

TEST_F(InProcess, PackagerWithoutArgumentsReturnsToTextMode) {
    InProcessRun run = run_kelvor_here(config_with_keys("vga", "a"), {kelvor_path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, banner() + "Nothing to pack: name a GIF picture, or a list file after @\n" + PACK_USAGE + "\n");
    EXPECT_EQ(graphics_active, 1);
    EXPECT_EQ(bios_video_mode(), 3);
}

TEST_F(InProcess, ViewerReturnsToTheStartUpTextScreen) {
    MachineConfig config = config_with_keys("vga", "a");
    config.text_rows = 50;
    InProcessRun run = run_kelvor_here(config, {viewer});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(bios_video_mode(), 3);
    EXPECT_EQ(mem_read8(0x40, 0x84), 49);  // 50 rows: the 8x8 font is back
    EXPECT_EQ(directory, nullptr);         // released by the shutdown
}

TEST_F(InProcess, FatalStopAfterGraphicsReturnsToTextMode) {
    InProcessRun run = run_kelvor_here(config_with_keys("vga", "a"), {(folder / "TEXT.EXE").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, banner() + "Not a GIF type file!  Corrupted program.\n");
    EXPECT_EQ(bios_video_mode(), 3);
}

TEST_F(InProcess, FatalStopBeforeGraphicsLeavesTheScreenAlone) {
    Bytes bad = read_bytes("PIC.EXE");
    bad[bad.size() - 8] = 'k';
    write_bytes("BAD.EXE", bad);
    // A graphics mode left on the screen shows whether anything set a mode.
    kelvor_boot(config_with_keys("vga", "a"), {(folder / "BAD.EXE").string()});
    BiosRegs regs{};
    regs.ax = 0x0013;
    bios_video(regs);
    InProcessRun run = call([] { pack_main(dos_argc(), dos_argv()); });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, banner() + "Corrupt EXE file!\n");
    EXPECT_EQ(bios_video_mode(), 0x13);
    EXPECT_EQ(graphics_active, 0);
}

TEST_F(InProcess, MissingOwnFile) {
    InProcessRun run = run_kelvor_here(config_with_keys("vga", "a"), {(folder / "GONE.EXE").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, banner() + "Can't open Myself!?  Using DOS 3.x or later?\n");
}

// Ctrl+C while a picture is on the screen: a timer tick that finds the
// picture drawn (the decoder's file closed again) asks for the break.
void break_once_the_picture_is_drawn() {
    static bool asked = false;
    if (graphics_active && !gif_stream && !asked) {
        asked = true;
        keyboard_break();
    }
    port_out(0x20, 0x20);  // end of interrupt
}

TEST_F(InProcess, BreakDuringTheShowEndsCleanly) {
    kelvor_boot(config_with_keys("vga", "10s:a"), {viewer});
    int_set_vector(8, break_once_the_picture_is_drawn);
    InProcessRun run = call([] { pack_main(dos_argc(), dos_argv()); });
    EXPECT_EQ(run.status, DOS_EXIT_BREAK);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(bios_video_mode(), 3);
}

TEST_F(InProcess, BreakDuringABuildKeepsThePreviousProgram) {
    const Bytes previous = read_bytes("PIC.EXE");
    const std::vector<std::string> before = files();
    kelvor_boot(test_config("vga"), {kelvor_path(), "pic", "/mode=1"});
    keyboard_break();
    InProcessRun run = call([] { pack_main(dos_argc(), dos_argv()); });
    EXPECT_EQ(run.status, DOS_EXIT_BREAK);
    EXPECT_EQ(read_bytes("PIC.EXE"), previous);
    EXPECT_EQ(files(), before);
}

// The viewer reads its pictures through the file it opened at start: moved
// away or deleted during the show, it still shows them.
TEST_F(InProcess, OwnFileGoneDuringTheShow) {
    open_container(config_with_keys("vga", "a"), {viewer});
    fs::remove(viewer);
    InProcessRun run = call([] { show_picture(0); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(mem_read8(0xA000, 100 * 320 + 160), 1);  // the picture's middle, in mode 13h
}

// The own path is the host's: a backslash in a folder name is no DOS separator.
TEST_F(InProcess, ViewerInAFolderWithABackslash) {
    fs::create_directories("a\\b");
    fs::copy_file(viewer, folder / "a\\b" / "PIC.EXE");
    ProgramResult r = run((folder / "a\\b" / "PIC.EXE").string(), {}, {"DOSPC_KEYS=a"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
}

// The builder copies the viewer from the file start-up opened too; only a
// folder that goes stops it.
TEST_F(InProcess, BuilderStopsWhenItsFolderVanishes) {
    fs::copy_file(kelvor_path(), "COPY");
    fs::create_directories("sub");
    struct Case {
        std::string output;
        const char* vanishes;
        int status;
        std::string message;
    } cases[] = {
        {"NEW", "COPY", 0, ""},
        {"sub\\new", "sub", 1, "Can't open output file SUB\\NEW.EXE\nNo such file or directory\n"},
    };
    for (const Case& c : cases) {
        open_container(test_config("vga"), {(folder / "COPY").string(), "pic", c.output});
        InProcessRun parsed = call([] { pack_parse_command_line(dos_argc(), dos_argv()); });
        ASSERT_EQ(parsed.status, 0) << parsed.err;
        fs::rename(c.vanishes, "aside");
        InProcessRun run = call([] { pack_build_output(output_name); });
        fs::rename("aside", c.vanishes);
        EXPECT_EQ(run.status, c.status) << c.output;
        EXPECT_EQ(run.err, c.status ? banner() + c.message : "") << c.output;
        EXPECT_EQ(fs::exists("NEW.EXE"), c.status == 0) << c.output;
        fs::remove("NEW.EXE");
        EXPECT_TRUE(fs::is_empty("sub"));
    }
}

// 800x600 on a 256 KB Super VGA: the choice is mode 3, the kit gives mode 1,
// and the record keeps mode 1 for the next showing.
TEST_F(InProcess, RecordRemembersTheModeEntered) {
    write_bytes("big.gif", flat_gif(800, 600, 9, 9, 9));
    ASSERT_EQ(kelvor({"big"}).status, 0);
    open_container(config_with_keys("vesa:256", "a,a"), {(folder / "BIG.EXE").string()});
    container_reset_options();
    ASSERT_EQ(+directory[0].mode, MODE_AUTOMATIC);
    EXPECT_EQ(call([] { show_picture(0); }).status, 0);
    EXPECT_EQ(+directory[0].mode, 1);
    EXPECT_EQ(show_picture_height, 400);
    EXPECT_EQ(call([] { show_picture(0); }).status, 0);
    EXPECT_EQ(svga_current_mode(), 1);
}

TEST(ModeChoice, ByHeightAlone) {
    const int16_t heights[][2] = {{-5, 0},  {0, 0},   {200, 0}, {201, 1}, {400, 1},  {401, 2},
                                  {480, 2}, {481, 3}, {600, 3}, {601, 4}, {1024, 4}, {1025, 5}};
    for (const auto& h : heights) EXPECT_EQ(show_choose_mode(h[0]), h[1]) << h[0];
}

}  // namespace
