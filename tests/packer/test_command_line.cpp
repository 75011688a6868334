// The packager's command line as a user types it: input and output names,
// options, argument counts; each case checks the report on standard output,
// the refusal and its cause on standard error, the exit status, the files
// left and what the written program holds.
#include "packer_test.h"

namespace {

// One command line, run in a folder emptied first and holding only the named pictures.
struct CommandCase {
    std::vector<std::string> files;  // pictures present (a flat 16x16 GIF each)
    std::vector<std::string> args;
    int status;
    std::string output;  // the program written, "" for none
    std::string report;  // the report after the banner ("" when the case stops)
    std::string cause;   // the cause of a refusal ("" when it builds)
};

// Every picture a case writes is the same flat 16x16 GIF, so one length serves for any input name.
std::string input_line(const std::string& name) {
    return " Input: " + name + ", length " + std::to_string(flat_gif(16, 16, 200, 0, 0).size()) + "\n";
}

TEST_F(PackerTest, OnePictureNamesOptionsAndArgumentCounts) {
    const std::string long69(65, 'P');  // 65 + ".GIF" = 69 characters
    // 66 + ".GIF" gives 70 characters, one past the limit; it is refused both when the extension
    // is added and when ".gif" is typed, and the message keeps the name's case as typed.
    const std::string long70(66, 'P');
    // The list that a refusal of an unknown option quotes in full.
    const std::string options =
        "expected /mode=m, /autoscale, /cycle=n, /stopkey=k, /animate, /delay=s, /fade, /dissolve or /html";
    // Cases of note: "pic.exe" cannot be its own output, so the output becomes KELVOR.EXE;
    // "/Autoscalefoo" is accepted as autoscale; /cycle and /stopkey add no report line; "pic" with
    // five /autoscale makes 6 arguments and passes, while six makes 7 and is refused; 95 O's plus
    // ".EXE" is 99 characters and passes, and 96 is refused.
    const CommandCase cases[] = {
        {{"pic.gif"}, {"pic"}, 0, "PIC.EXE", input_line("PIC.GIF"), ""},
        {{"pic.gif"}, {"pic.gif"}, 0, "PIC.EXE", input_line("PIC.GIF"), ""},
        {{"pic.gif"}, {"pic.gif", "show"}, 0, "SHOW.EXE", input_line("PIC.GIF"), ""},
        {{"pic.gif"}, {"pic.gif", "show.dat"}, 0, "SHOW.DAT", input_line("PIC.GIF"), ""},
        {{"pic.exe"}, {"pic.exe"}, 0, "KELVOR.EXE", input_line("PIC.EXE"), ""},
        {{"a.b.gif"}, {"a.b.exe"}, 0, "A.B.EXE", input_line("A.B.GIF"), ""},
        {{"pic.gif"}, {"pic", "/mode=5"}, 0, "PIC.EXE", input_line("PIC.GIF") + "  Mode: 5\n", ""},
        {{"pic.gif"}, {"pic", "/MODE=0"}, 0, "PIC.EXE", input_line("PIC.GIF") + "  Mode: 0\n", ""},
        {{"pic.gif"},
         {"/mode=2", "pic", "/autoscale"},
         0,
         "PIC.EXE",
         input_line("PIC.GIF") + "  Mode: 2\nOption: autoscale\n",
         ""},
        {{"pic.gif"}, {"pic", "/Autoscalefoo"}, 0, "PIC.EXE", input_line("PIC.GIF") + "Option: autoscale\n", ""},
        {{"pic.gif"}, {"pic", "/cycle=2", "/stopkey=32"}, 0, "PIC.EXE", input_line("PIC.GIF"), ""},
        // Values are checked when packing, not when the program runs.
        {{"pic.gif"}, {"pic", "/mode=9"}, 1, "", "", "Option /mode=9: expected a number from 0 to 5 after /mode="},
        {{"pic.gif"}, {"pic", "/mode=-3"}, 1, "", "", "Option /mode=-3: expected a number from 0 to 5 after /mode="},
        {{"pic.gif"}, {"pic", "/MODE=x"}, 1, "", "", "Option /MODE=x: expected a number from 0 to 5 after /mode="},
        {{"pic.gif"},
         {"pic", "/mode=65538"},
         1,
         "",
         "",
         "Option /mode=65538: expected a number from 0 to 5 after /mode="},
        {{"pic.gif"}, {"pic", "/mode"}, 1, "", "", "Option /mode: expected a number from 0 to 5 after /mode="},
        {{"pic.gif"}, {"pic", "/cycle=9"}, 1, "", "", "Option /cycle=9: expected a number from 0 to 3 after /cycle="},
        {{"pic.gif"},
         {"pic", "/stopkey=0"},
         1,
         "",
         "",
         "Option /stopkey=0: expected a number from 1 to 255 after /stopkey="},
        {{"pic.gif"},
         {"pic", "/stopkey=2x"},
         1,
         "",
         "",
         "Option /stopkey=2x: expected a number from 1 to 255 after /stopkey="},
        {{"pic.gif"}, {"pic", "/bouncein"}, 1, "", "", "Unknown option /bouncein: " + options},
        {{"pic.gif"}, {"pic", "-mode=2"}, 1, "", "", "-mode=2: options begin with /, as /mode=2"},
        {{"pic.gif"}, {"pic", "a", "b"}, 1, "", "", "b: a third name; expected a picture and at most one output name"},
        {{"pic.gif"},
         {"pic", "/autoscale", "/autoscale", "/autoscale", "/autoscale", "/autoscale"},
         0,
         "PIC.EXE",
         input_line("PIC.GIF") + "Option: autoscale\n",
         ""},
        {{"pic.gif"},
         {"pic", "/autoscale", "/autoscale", "/autoscale", "/autoscale", "/autoscale", "/autoscale"},
         1,
         "",
         "",
         "Too many arguments: 7 given, at most 6"},
        {{"pic.gif"}, {"?"}, 0, "", "", ""},
        {{"pic.gif"}, {"pic", "?"}, 0, "", "", ""},
        {{long69 + ".gif"}, {long69}, 0, long69 + ".EXE", input_line(long69 + ".GIF"), ""},
        {{long70 + ".gif"}, {long70}, 1, "", "", "Picture name " + long70 + ".GIF is too long: at most 69 characters"},
        {{long70 + ".gif"},
         {long70 + ".gif"},
         1,
         "",
         "",
         "Picture name " + long70 + ".gif is too long: at most 69 characters"},
        {{"pic.gif"}, {"pic", std::string(95, 'O')}, 0, std::string(95, 'O') + ".EXE", input_line("PIC.GIF"), ""},
        {{"pic.gif"},
         {"pic", std::string(96, 'O')},
         1,
         "",
         "",
         "Output name " + std::string(96, 'O') + ".EXE is too long: at most 99 characters"},
        {{"pic.gif"},
         {"pic", std::string(100, 'O') + ".EXE"},
         1,
         "",
         "",
         "Output name " + std::string(100, 'O') + ".EXE is too long: at most 99 characters"},
    };
    for (const CommandCase& c : cases) {
        // The first one or two arguments tell the failing case apart in the messages.
        std::string label = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
        // Emptying the folder keeps the previous case's files out of this case's file list.
        reset_folder();
        for (const std::string& f : c.files) write_bytes(folder / f, flat_gif(16, 16, 200, 0, 0));
        ProgramResult r = kelvor(c.args);
        EXPECT_EQ(r.status, c.status) << label << "\n" << r.out << r.err;
        std::vector<std::string> expected_files = c.files;
        // For a written program the report is the banner, the case's input lines, a blank line and
        // the output line, whose length is the size of the file read back.
        if (!c.output.empty()) {
            expected_files.push_back(c.output);
            Bytes written = read_bytes(folder / c.output);
            ASSERT_FALSE(written.empty()) << label;
            EXPECT_EQ(r.out, banner() + c.report + "\nOutput: " + c.output + ", length " +
                                 std::to_string(written.size()) + "\n")
                << label;
            EXPECT_EQ(r.err, "") << label;
        } else if (c.status == 0) {  // "?": the banner, asked for
            EXPECT_EQ(r.out, banner()) << label;
            EXPECT_EQ(r.err, "") << label;
        } else {
            EXPECT_EQ(r.out, "") << label;
            EXPECT_EQ(r.err, banner() + c.cause + "\n" + PACK_USAGE + "\n") << label;
        }
        // files() returns names sorted, so the expected list is sorted the same way; the
        // comparison catches any stray file a refused case might leave.
        std::sort(expected_files.begin(), expected_files.end());
        EXPECT_EQ(files(), expected_files) << label;
    }
}

// Each later run overwrites PIC.EXE, so the container is read again after every run.
TEST_F(PackerTest, OptionsLandInTheRecordAndTheTrailer) {
    write_bytes("pic.gif", flat_gif(16, 16, 0, 200, 0));
    // A single picture gives count 1 in the trailer, with mode and autoscale in its one record.
    ASSERT_EQ(kelvor({"pic", "/mode=3", "/autoscale", "/cycle=2", "/stopkey=32"}).status, 0);
    ContainerBytes c = read_container(read_bytes("PIC.EXE"));
    ASSERT_EQ(c.records.size(), 1u);
    EXPECT_EQ(+c.records[0].mode, 3);
    EXPECT_EQ(+c.records[0].autoscale, 1);
    EXPECT_EQ(+c.trailer.cycle, 2);
    EXPECT_EQ(+c.trailer.stop_key, 32);
    EXPECT_EQ(+c.trailer.count, 1);

    // The ends of the ranges.
    ASSERT_EQ(kelvor({"pic", "/mode=5", "/cycle=3", "/stopkey=255"}).status, 0);
    c = read_container(read_bytes("PIC.EXE"));
    EXPECT_EQ(+c.records[0].mode, 5);
    EXPECT_EQ(+c.trailer.cycle, 3);
    EXPECT_EQ(+c.trailer.stop_key, 255);
    // The lower ends: stop key 1 is the least accepted, since /stopkey=0 is refused on the command
    // line.
    ASSERT_EQ(kelvor({"pic", "/mode=0", "/cycle=0", "/stopkey=1"}).status, 0);
    c = read_container(read_bytes("PIC.EXE"));
    EXPECT_EQ(+c.records[0].mode, 0);
    EXPECT_EQ(+c.trailer.cycle, 0);
    EXPECT_EQ(+c.trailer.stop_key, 1);
}

// Folders: '\' and '/' both separate them, a name that begins with '/' is
// a Unix path unless it is one of the options, and the default extension
// is the file's own business, whatever dots its folders have.
TEST_F(PackerTest, PathsOfBothKinds) {
    // Reported names are checked only where given; absolute-path runs leave them empty and check
    // only the file written.
    struct Case {
        std::vector<std::string> args;
        std::string input;   // as reported
        std::string output;  // as reported
        std::string file;    // the program written, from the test folder
    };
    // Absolute folder of the test, beginning with '/', so these cases check that such a path is
    // taken as a file and not as an option.
    const std::string abs = folder.string();
    // The dot in the folder name "v1.0" does not stop ".GIF" and ".EXE" being added to the file's
    // own name; the report upper-cases the path and keeps its separator as typed.
    const Case cases[] = {
        {{"v1.0\\pic"}, "V1.0\\PIC.GIF", "V1.0\\PIC.EXE", "v1.0/PIC.EXE"},
        {{"v1.0/pic"}, "V1.0/PIC.GIF", "V1.0/PIC.EXE", "v1.0/PIC.EXE"},
        {{".\\pic"}, ".\\PIC.GIF", ".\\PIC.EXE", "PIC.EXE"},
        {{abs + "/v1.0/pic.gif", abs + "/out"}, "", "", "OUT.EXE"},
        {{abs + "/v1.0/pic", "/mode=1"}, "", "", "v1.0/PIC.EXE"},
    };
    // Each case starts from the same folder: a v1.0 subfolder and the same picture at both levels.
    for (const Case& c : cases) {
        reset_folder();
        fs::create_directories("v1.0");
        write_bytes("pic.gif", flat_gif(16, 16, 0, 0, 200));
        write_bytes("v1.0/pic.gif", flat_gif(16, 16, 0, 0, 200));
        ProgramResult r = kelvor(c.args);
        EXPECT_EQ(r.status, 0) << c.args[0] << r.err;
        EXPECT_EQ(r.err, "") << c.args[0];
        if (!c.input.empty()) {
            EXPECT_NE(r.out.find(" Input: " + c.input + ", length"), std::string::npos) << r.out;
        }
        if (!c.output.empty()) {
            EXPECT_NE(r.out.find("Output: " + c.output + ", length"), std::string::npos) << r.out;
        }
        // The path is relative to the current folder, which InFolder makes the test folder.
        EXPECT_TRUE(fs::exists(c.file)) << c.args[0] << "\n" << r.out;
    }
    // A program packed from an absolute path shows its picture.
    reset_folder();
    fs::create_directories("shots");
    write_bytes("pic.gif", flat_gif(16, 16, 0, 0, 200));
    // An absolute output name without an extension still gets ".EXE" and upper case, giving
    // SHOWN.EXE in the test folder.
    ASSERT_EQ(kelvor({abs + "/pic.gif", abs + "/shown"}).status, 0);
    // One key ends the viewer; the snapshots go to the shots folder.
    ProgramResult shown = run("./SHOWN.EXE", {}, {"DOSPC_KEYS=x", "DOSPC_SNAPSHOTS=shots"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    expect_snapshot_shows("shots/001.png", flat_gif(16, 16, 0, 0, 200));

    // A word like an option that names nothing is a mistyped option, not a
    // file in the root folder.
    ProgramResult r = kelvor({"pic", "/out"});
    // "/out" names nothing in the root folder, so it is refused as an unknown option.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, banner() +
                         "Unknown option /out: expected /mode=m, /autoscale, /cycle=n, /stopkey=k, /animate, /delay=s, "
                         "/fade, /dissolve or /html\n" +
                         PACK_USAGE + "\n");
}

// Run from a subfolder, "..\pic": the two dots are not an extension, so ".GIF" and ".EXE" are
// added and the output lands in the parent, the test folder.
TEST_F(PackerTest, RelativeNamesWithTwoDotsTakeTheirExtensions) {
    fs::create_directories("work");
    write_bytes("pic.gif", flat_gif(16, 16, 0, 0, 200));
    // run() always uses the test folder as the current folder, so run_program is called directly
    // with the work subfolder.
    ProgramResult r = run_program({kelvor_path(), "..\\pic"}, {}, (folder / "work").string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" Input: ..\\PIC.GIF, length"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Output: ..\\PIC.EXE, length"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists("PIC.EXE"));
}

// The output never replaces a file the build reads: the packager, an
// input picture or the list file.  The refusal comes before anything is
// opened for writing.
TEST_F(PackerTest, OutputNamingAFileTheBuildReadsIsRefused) {
    // Two copies of the packager, one under each name; both are compared after every case to prove
    // neither was overwritten.
    fs::copy_file(kelvor_path(), "KELVOR.EXE");
    fs::copy_file(kelvor_path(), "KELVOR");
    Bytes packager = read_bytes("KELVOR.EXE");
    // pic.exe holds a GIF under an .exe name, so naming it as input makes the default output
    // collide with it.
    write_bytes("pic.exe", flat_gif(16, 16, 9, 9, 9));
    write_bytes("pic.gif", flat_gif(16, 16, 9, 9, 9));
    // show.exe is a list file whose own default output would be SHOW.EXE.
    write_text("show.exe", "pic.gif\n");
    write_text("list", "pic.gif\npic.exe\n");
    // alias.dat is a link to pic.gif, so the refusal must see that the output is the input even
    // though the names differ.
    fs::create_symlink("pic.gif", "alias.dat");
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        // pic.exe would be its own output, so the output falls back to KELVOR.EXE.
        {"./KELVOR.EXE", {"pic.exe"}, "Output file KELVOR.EXE is the packager itself!"},
        {"./KELVOR.EXE", {"pic", ".\\kelvor.exe"}, "Output file .\\KELVOR.EXE is the packager itself!"},
        {kelvor_path(), {"pic", "alias.dat"}, "Output file ALIAS.DAT is also an input picture!"},
        {kelvor_path(), {"@list", "pic.exe"}, "Output file PIC.EXE is also an input picture!"},
        {kelvor_path(), {"@show.exe"}, "Output file SHOW.EXE is the list file!"},
    };
    for (const Case& c : cases) {
        // The folder listing before the run, to prove the refusal creates and removes nothing.
        std::vector<std::string> before = files();
        ProgramResult r = run(c.program, c.args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(r.err, banner() + c.message + "\n") << c.args[0];
        EXPECT_EQ(files(), before) << c.args[0];
        // The bytes of the packager copies and both pictures must be unchanged after each refusal.
        EXPECT_EQ(read_bytes("KELVOR.EXE"), packager);
        EXPECT_EQ(read_bytes("KELVOR"), packager);
        EXPECT_EQ(read_bytes("pic.gif"), flat_gif(16, 16, 9, 9, 9));
        EXPECT_EQ(read_bytes("pic.exe"), flat_gif(16, 16, 9, 9, 9));
    }
}

}  // namespace
