// The packager's command line as a user types it: input and output names,
// options, argument counts; each case checks the report, the exit status,
// the files left and what the written program holds.
#include "packer_test.h"

namespace {

struct CommandCase {
    std::vector<std::string> files;  // pictures present (a flat 16x16 GIF each)
    std::vector<std::string> args;
    int status;
    std::string output;              // the program written, "" for none
    std::string report;              // the report after the banner ("" when the case stops)
    std::string stop;                // the message of a stop ("" when it builds)
};

std::string input_line(const std::string& name) {
    return " Input: " + name + ", length " + std::to_string(flat_gif(16, 16, 200, 0, 0).size()) + "\n";
}

TEST_F(PackerTest, OnePictureNamesOptionsAndArgumentCounts) {
    const std::string usage = std::string(PACK_USAGE) + "\n";
    const std::string long69(65, 'P');  // 65 + ".GIF" = 69 characters
    const std::string long70(66, 'P');
    const CommandCase cases[] = {
        {{"pic.gif"}, {"pic"}, 0, "PIC.EXE", input_line("PIC.GIF"), ""},
        {{"pic.gif"}, {"pic.gif"}, 0, "PIC.EXE", input_line("PIC.GIF"), ""},
        {{"pic.gif"}, {"pic.gif", "show"}, 0, "SHOW.EXE", input_line("PIC.GIF"), ""},
        {{"pic.gif"}, {"pic.gif", "show.dat"}, 0, "SHOW.DAT", input_line("PIC.GIF"), ""},
        {{"pic.exe"}, {"pic.exe"}, 0, "KELVOR.EXE", input_line("PIC.EXE"), ""},
        {{"a.b.gif"}, {"a.b.exe"}, 0, "A.B.EXE", input_line("A.B.GIF"), ""},
        {{"pic"}, {".\\pic"}, 0, ".EXE", input_line(".\\PIC"), ""},
        {{"pic.gif"}, {"pic", "/mode=9"}, 0, "PIC.EXE", input_line("PIC.GIF") + "  Mode: 5\n", ""},
        {{"pic.gif"}, {"pic", "/mode=-3"}, 0, "PIC.EXE", input_line("PIC.GIF") + "  Mode: 0\n", ""},
        {{"pic.gif"}, {"pic", "/MODE=x"}, 0, "PIC.EXE", input_line("PIC.GIF") + "  Mode: 0\n", ""},
        {{"pic.gif"}, {"/mode=2", "pic", "/autoscale"}, 0, "PIC.EXE",
         input_line("PIC.GIF") + "  Mode: 2\nOption: autoscale\n", ""},
        {{"pic.gif"}, {"pic", "/Autoscalefoo"}, 0, "PIC.EXE", input_line("PIC.GIF") + "Option: autoscale\n", ""},
        {{"pic.gif"}, {"pic", "/cycle=2", "/stopkey=32"}, 0, "PIC.EXE", input_line("PIC.GIF"), ""},
        {{"pic.gif"}, {"pic", "/fadein"}, 1, "", "", usage},
        {{"pic.gif"}, {"pic", "/mode"}, 1, "", "", usage},
        {{"pic.gif"}, {"pic", "a", "b"}, 1, "", "", usage},
        {{"pic.gif"}, {"pic", "/autoscale", "/autoscale", "/autoscale", "/autoscale", "/autoscale"}, 0, "PIC.EXE",
         input_line("PIC.GIF") + "Option: autoscale\n", ""},
        {{"pic.gif"}, {"pic", "/autoscale", "/autoscale", "/autoscale", "/autoscale", "/autoscale", "/autoscale"},
         1, "", "", usage},
        {{"pic.gif"}, {"?"}, 0, "", "", ""},
        {{"pic.gif"}, {"pic", "?"}, 0, "", "", ""},
        {{long69 + ".gif"}, {long69}, 0, long69 + ".EXE", input_line(long69 + ".GIF"), ""},
        {{long70 + ".gif"}, {long70}, 1, "", "", usage},
        {{long70 + ".gif"}, {long70 + ".gif"}, 1, "", "", usage},
        {{std::string(75, 'Q') + ".gif"}, {std::string(75, 'Q') + ".gif"}, 1, "", "", usage},
        {{"pic.gif"}, {"pic", std::string(95, 'O')}, 0, std::string(95, 'O') + ".EXE", input_line("PIC.GIF"), ""},
        {{"pic.gif"}, {"pic", std::string(96, 'O')}, 1, "", "", usage},
        {{"pic.gif"}, {"pic", std::string(100, 'O') + ".EXE"}, 1, "", "", usage},
    };
    for (const CommandCase& c : cases) {
        std::string label = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
        reset_folder();
        for (const std::string& f : c.files) write_bytes(folder / f, flat_gif(16, 16, 200, 0, 0));
        ProgramResult r = kelvor(c.args);
        EXPECT_EQ(r.status, c.status) << label << "\n" << r.out << r.err;
        std::vector<std::string> expected_files = c.files;
        if (!c.output.empty()) {
            expected_files.push_back(c.output);
            Bytes written = read_bytes(folder / c.output);
            ASSERT_FALSE(written.empty()) << label;
            EXPECT_EQ(r.out, banner() + c.report + "\nOutput: " + c.output + ", length " +
                                 std::to_string(written.size()) + "\n")
                << label;
        } else {
            EXPECT_EQ(r.out, banner() + c.stop) << label;
        }
        std::sort(expected_files.begin(), expected_files.end());
        EXPECT_EQ(files(), expected_files) << label;
    }
}

TEST_F(PackerTest, OptionsLandInTheRecordAndTheTrailer) {
    write_bytes("pic.gif", flat_gif(16, 16, 0, 200, 0));
    ASSERT_EQ(kelvor({"pic", "/mode=3", "/autoscale", "/cycle=2", "/stopkey=32"}).status, 0);
    ContainerBytes c = read_container(read_bytes("PIC.EXE"));
    ASSERT_EQ(c.records.size(), 1u);
    EXPECT_EQ(+c.records[0].mode, 3);
    EXPECT_EQ(+c.records[0].autoscale, 1);
    EXPECT_EQ(+c.trailer.cycle, 2);
    EXPECT_EQ(+c.trailer.stop_key, 32);
    EXPECT_EQ(+c.trailer.count, 1);

    // The 16-bit number wraps: 65538 is 2, 40000 is negative and so mode 0.
    ASSERT_EQ(kelvor({"pic", "/mode=65538", "/stopkey=65563"}).status, 0);
    c = read_container(read_bytes("PIC.EXE"));
    EXPECT_EQ(+c.records[0].mode, 2);
    EXPECT_EQ(+c.trailer.stop_key, 27);
    ASSERT_EQ(kelvor({"pic", "/mode=40000"}).status, 0);
    EXPECT_EQ(+read_container(read_bytes("PIC.EXE")).records[0].mode, 0);
}

TEST_F(PackerTest, RelativeNamesWithTwoDotsTakeTheirExtensions) {
    fs::create_directories("work");
    write_bytes("pic.gif", flat_gif(16, 16, 0, 0, 200));
    ProgramResult r = run_program({kelvor_path(), "..\\pic"}, {}, (folder / "work").string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" Input: ..\\PIC.GIF, length"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Output: ..\\PIC.EXE, length"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists("PIC.EXE"));
}

// The output never replaces a file the build reads: the packager, an
// input picture or the list file.  The refusal comes before anything is
// opened for writing.
TEST_F(PackerTest, OutputNamingAFileTheBuildReadsIsRefused) {
    fs::copy_file(kelvor_path(), "KELVOR.EXE");
    fs::copy_file(kelvor_path(), "KELVOR");
    Bytes packager = read_bytes("KELVOR.EXE");
    write_bytes("pic.exe", flat_gif(16, 16, 9, 9, 9));
    write_bytes("pic.gif", flat_gif(16, 16, 9, 9, 9));
    write_text("show.exe", "pic.gif\n");
    write_text("list", "pic.gif\npic.exe\n");
    fs::create_symlink("pic.gif", "alias.dat");
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        // pic.exe would be its own output, so the output falls back to KELVOR.EXE.
        {"./KELVOR.EXE", {"pic.exe"}, "Output file KELVOR.EXE is the packager itself!"},
        {"./KELVOR", {"pic", ".\\kelvor"}, "Output file .\\KELVOR is the packager itself!"},
        {kelvor_path(), {"pic", "alias.dat"}, "Output file ALIAS.DAT is also an input picture!"},
        {kelvor_path(), {"@list", "pic.exe"}, "Output file PIC.EXE is also an input picture!"},
        {kelvor_path(), {"@show.exe"}, "Output file SHOW.EXE is the list file!"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> before = files();
        ProgramResult r = run(c.program, c.args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(r.out, banner() + c.message + "\n") << c.args[0];
        EXPECT_EQ(files(), before) << c.args[0];
        EXPECT_EQ(read_bytes("KELVOR.EXE"), packager);
        EXPECT_EQ(read_bytes("KELVOR"), packager);
        EXPECT_EQ(read_bytes("pic.gif"), flat_gif(16, 16, 9, 9, 9));
        EXPECT_EQ(read_bytes("pic.exe"), flat_gif(16, 16, 9, 9, 9));
    }
}

}  // namespace
