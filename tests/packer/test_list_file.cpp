// List files: lines, names and options, blank lines, the output name a
// list gives, options after the list, refusals with the line they come
// from, and what the written slideshow holds.
#include "packer_test.h"

namespace {

// Sixteen by sixteen pictures that differ only in the first colour value, 40 times n cut to a byte
// by the cast (n = 7 gives 280, stored as 24); the first test expects its three pictures to share
// picture(1)'s length.
Bytes picture(int n) { return flat_gif(16, 16, static_cast<uint8_t>(40 * n), 0, 0); }

// The packer's report for one picture: the input line with the picture's length, then the option
// lines exactly as given, so callers pass them with their own newline, as "  Mode: 2\n".
std::string input_block(const std::string& name, int n, const std::string& options = "") {
    return " Input: " + name + ", length " + std::to_string(picture(n).size()) + "\n" + options;
}

// The name array is read up to its first NUL, so a record compares equal to a literal whatever
// follows the name.
std::string record_name(const DirectoryRecord& record) { return std::string(record.name); }

TEST_F(PackerTest, ListGivesRecordsInListOrderWithTheirOptions) {
    fs::create_directories("art");
    fs::create_directories("work");
    write_bytes("work/title.gif", picture(1));
    write_bytes("work/pic1.gif", picture(2));
    write_bytes("art/pic2.gif", picture(3));
    write_text("work/show", "TITLE /mode=2\npic1.gif /autoscale\n..\\art\\pic2 /mode=0\n");
    // Run from work, so the list's names are found from there: "..\art\pic2" reaches art/pic2.gif,
    // and the output, named after the list, lands in work.
    ProgramResult r = run_program({kelvor_path(), "@show"}, {}, (folder / "work").string());
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes written = read_bytes("work/SHOW.EXE");
    // Each picture's block is followed by a blank line; the output line comes last and carries the
    // size actually written.
    EXPECT_EQ(r.out, banner() + input_block("TITLE.GIF", 1, "  Mode: 2\n") + "\n" +
                         input_block("PIC1.GIF", 2, "Option: autoscale\n") + "\n" +
                         input_block("..\\ART\\PIC2.GIF", 3, "  Mode: 0\n") + "\nOutput: SHOW.EXE, length " +
                         std::to_string(written.size()) + "\n");
    ContainerBytes c = read_container(written);
    // No show options were given, so the trailer holds its defaults: no cycling, Esc as the stop
    // key, the screen not kept.
    EXPECT_EQ(+c.trailer.count, 3);
    EXPECT_EQ(+c.trailer.cycle, 0);
    EXPECT_EQ(+c.trailer.stop_key, ASCII_ESC);
    EXPECT_EQ(+c.trailer.keep_screen, 0);
    ASSERT_EQ(c.records.size(), 3u);  // read from the end: the last picture first
    EXPECT_EQ(record_name(c.records[2]), "TITLE.GIF");
    EXPECT_EQ(+c.records[2].mode, 2);
    EXPECT_EQ(record_name(c.records[1]), "PIC1.GIF");
    // A line without /mode stores MODE_AUTOMATIC; /autoscale sets its own flag.
    EXPECT_EQ(+c.records[1].mode, MODE_AUTOMATIC);
    EXPECT_EQ(+c.records[1].autoscale, 1);
    EXPECT_EQ(record_name(c.records[0]), "..\\ART\\PIC2.GIF");
    EXPECT_EQ(+c.records[0].mode, 0);
    for (const DirectoryRecord& record : c.records) {
        EXPECT_EQ(+record.position, 0);  // list records carry none; readers compute it
        EXPECT_EQ(+record.length, static_cast<int32_t>(picture(1).size()));
    }
    // Pictures in list order, each whole, right after the stub.
    size_t stub = packager_stub_size(read_bytes(kelvor_path()));
    // The stub size is taken from the packager itself, so the first listed picture must start
    // exactly at that offset in the written program.
    const Bytes first = picture(1);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), written.begin() + static_cast<long>(stub)));
}

// One list run: the packer gets "@name" and then args; a row with status 1 expects no output file,
// and its count is not checked.
struct ListCase {
    std::string name;
    std::string text;               // the list file
    std::vector<std::string> args;  // after "@list"
    int status;
    std::string output;  // written program, "" for none
    std::string report;  // the report between banner and output line, or the cause of a refusal
    int count;           // records written
};

TEST_F(PackerTest, ListFileCases) {
    // Report block for p<n>.gif, whose name the packer prints in capitals.
    auto block = [](int n, const std::string& options = "") {
        return input_block("P" + std::to_string(n) + ".GIF", n, options);
    };
    // The tail shared by both /mode refusals.
    const std::string value = ": expected a number from 0 to 5 after /mode=";
    const ListCase cases[] = {
        {"show",
         "p1\np2\np3\np4\np5\n",
         {},
         0,
         "SHOW.EXE",
         block(1) + "\n" + block(2) + "\n" + block(3) + "\n" + block(4) + "\n" + block(5),
         5},
        {"show",
         "p1\np2\n\np3\np4\np5\np6\np7\n",
         {},
         1,
         "",
         "List file show, line 7: a sixth picture; a list holds at most 5",
         0},
        {"show.lst", "p1\np2", {}, 0, "SHOW.EXE", block(1) + "\n" + block(2), 2},
        {"show.lst", "p1\r\n  p2  \r\n", {"out"}, 0, "OUT.EXE", block(1) + "\n" + block(2), 2},
        // Blank lines, and the one an editor leaves at the end, are skipped.
        {"show", "\np1\n\n \t\r\np2\n\n", {}, 0, "SHOW.EXE", block(1) + "\n" + block(2), 2},
        {"show",
         "p1 /MODE=5\np2 /mode=0\np3 /autoscaled\n",
         {},
         0,
         "SHOW.EXE",
         block(1, "  Mode: 5\n") + "\n" + block(2, "  Mode: 0\n") + "\n" + block(3, "Option: autoscale\n"),
         3},
        {"show", "/mode=1 p1\tp2\n", {}, 0, "SHOW.EXE", block(2, "  Mode: 1\n"), 1},
        {"show", "p1\np2 /MODE=7\n", {}, 1, "", "List file show, line 2: Option /MODE=7" + value, 0},
        {"show", "p1 /mode=\n", {}, 1, "", "List file show, line 1: Option /mode=" + value, 0},
        {"show",
         "p1 /bouncein\n",
         {},
         1,
         "",
         "List file show, line 1: Unknown option /bouncein: expected /mode=m, /autoscale, /animate, /delay=s, /fade or "
         "/dissolve",
         0},
        {"show",
         "p1 /cycle=1\n",
         {},
         1,
         "",
         "List file show, line 1: Option /cycle=1 is the whole show's: put it on the command line after @listfile",
         0},
        {"show", "p1 -mode=1\n", {}, 1, "", "List file show, line 1: -mode=1: options begin with /, as /mode=1", 0},
        {"show", "p1\n/autoscale\n", {}, 1, "", "List file show, line 2: options but no picture name", 0},
        {"show", "", {}, 1, "", "List file show names no picture", 0},
        {"show", "\n \n", {}, 1, "", "List file show names no picture", 0},
        {"show", "p1\n", {"/cycle=3", "/stopkey=32"}, 0, "SHOW.EXE", block(1), 1},
        {"show",
         "p1\n",
         {"/mode=2"},
         1,
         "",
         "Option /mode=2 is one picture's: put it on that picture's line in the list file",
         0},
        {"show", "p1\n", {"/cycle=4"}, 1, "", "Option /cycle=4: expected a number from 0 to 3 after /cycle=", 0},
        {"show", "p1\n", {"a", "b"}, 0, "B.EXE", block(1), 1},
        {"show",
         "p1 " + std::string(80, 'X') + "\n",
         {},
         1,
         "",
         "List file show, line 1: a word of 80 characters; at most 79",
         0},
        {"show",
         "p1\n" + std::string(66, 'L') + "\n",
         {},
         1,
         "",
         "List file show, line 2: picture name " + std::string(66, 'L') +
             " is too long: at most 69 characters with its extension",
         0},
    };
    for (const ListCase& c : cases) {
        // Each row starts from an empty folder, so no earlier output is counted.
        reset_folder();
        // p6 and p7 exist so that the seven-name list is refused for its count and not for a
        // missing picture.
        for (int n = 1; n <= 7; ++n) write_bytes("p" + std::to_string(n) + ".gif", picture(n));
        write_text(c.name, c.text);
        // A refusal must leave exactly these files; a success adds only the output.
        std::vector<std::string> before = files();
        std::vector<std::string> args = {"@" + c.name};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramResult r = kelvor(args);
        EXPECT_EQ(r.status, c.status) << c.text << r.err;
        std::vector<std::string> after = before;
        if (c.output.empty()) {
            EXPECT_EQ(r.out, "") << c.text;
            // A refusal prints nothing to stdout; its cause goes to stderr, followed by the usage.
            EXPECT_EQ(r.err, banner() + c.report + "\n" + PACK_USAGE + "\n") << c.text;
        } else {
            after.push_back(c.output);
            // Sorted again after the push, as the comparison with files() below needs the same
            // order.
            std::sort(after.begin(), after.end());
            Bytes written = read_bytes(c.output);
            EXPECT_EQ(r.out, banner() + c.report + "\nOutput: " + c.output + ", length " +
                                 std::to_string(written.size()) + "\n")
                << c.text;
            EXPECT_EQ(r.err, "") << c.text;
            ContainerBytes container = read_container(written);
            // The trailer's count must match the pictures the report listed.
            EXPECT_EQ(+container.trailer.count, c.count) << c.text;
        }
        EXPECT_EQ(files(), after) << c.text;
        // The list file stays byte for byte what was written, whether the run was refused or not.
        EXPECT_EQ(read_bytes(c.name), Bytes(c.text.begin(), c.text.end())) << "the list file changed";
    }
}

// Options after the list go to the trailer, and their names are matched without regard to case.
TEST_F(PackerTest, OptionsAfterTheListSetTheShow) {
    write_bytes("p1.gif", picture(1));
    write_text("show", "p1\n");
    ASSERT_EQ(kelvor({"@show", "/cycle=3", "/STOPKEY=32"}).status, 0);
    Trailer t = read_container(read_bytes("SHOW.EXE")).trailer;
    EXPECT_EQ(+t.cycle, 3);
    EXPECT_EQ(+t.stop_key, 32);
}

TEST_F(PackerTest, MissingListFileStopsWithTheUsage) {
    // "@" alone and a name with no file behind it give different causes but the same stop with the
    // usage.
    for (const std::string list : {"@nothing", "@"}) {
        ProgramResult r = kelvor({list});
        EXPECT_EQ(r.status, 1);
        const std::string cause =
            list == "@" ? "No list file named after @" : "Can't open list file nothing: No such file or directory";
        EXPECT_EQ(r.err, banner() + cause + "\n" + PACK_USAGE + "\n");
        EXPECT_EQ(r.out, "");
        // Neither run created any file.
        EXPECT_TRUE(files().empty());
    }
}

}  // namespace
