// The timing options as they land in the records, and written programs read
// back: /list prints the directory, /extract gives every picture back byte
// for byte, never over a file without /force and only from sound records.
#include "packer_test.h"

namespace {

// Five pictures whose sizes all differ (flat ones at even n, pattern ones at odd n, the fifth in a
// subfolder); `pictures` keeps their exact bytes so extracted files can be compared against them.
struct Unpack : PackerTest {
    std::vector<Bytes> pictures;
    void SetUp() override {
        PackerTest::SetUp();
        fs::create_directories("sub");
        const char* names[5] = {"p1.gif", "p2.gif", "p3.gif", "p4.gif", "sub/p5.gif"};
        for (int n = 0; n < 5; ++n) {
            // Worked sizes: n=0, 2, 4 give flat pictures 20, 22 and 24 wide with red 0, 100 and
            // 200; n=1 and 3 give patterns of 41x31 and 43x33.
            pictures.push_back(n % 2 ? pattern_gif(uint16_t(40 + n), uint16_t(30 + n), n == 3)
                                     : flat_gif(uint16_t(20 + n), 10, uint8_t(50 * n), 0, 0));
            write_bytes(names[n], pictures.back());
        }
        // Each line carries different options so that every record field can be traced back to one
        // picture; the last line keeps its extension and folder.
        write_text("show", "p1 /animate /mode=2\np2 /delay=5\np3 /fade\np4 /dissolve /autoscale\nsub/p5.gif\n");
    }
};

// Gathers the five timing fields of a record so that one EXPECT_EQ compares them all through the
// defaulted member-wise ==.
struct Fields {
    uint16_t animate, fade_in, fade_out, dissolve;
    int32_t delay;
    bool operator==(const Fields&) const = default;
};
Fields fields(const DirectoryRecord& r) { return {r.animate, r.fade_in, r.fade_out, r.dissolve, r.delay}; }

TEST_F(Unpack, OptionsLandInTheirRecordsAndTheWholeListsFillTheRest) {
    // /delay=2 and /fade from the command line fill every record; a picture's own /delay overrides
    // them.
    ASSERT_EQ(kelvor({"@show", "/delay=2", "/fade"}).status, 0);
    ContainerBytes c = read_container(read_bytes("SHOW.EXE"));
    ASSERT_EQ(c.records.size(), 5u);
    // From the trailer back: p5 first.
    EXPECT_EQ(fields(c.records[4]), (Fields{1, 1, 1, 0, 2}));
    EXPECT_EQ(fields(c.records[3]), (Fields{0, 1, 1, 0, 5}));  // its own delay stays
    EXPECT_EQ(fields(c.records[1]), (Fields{0, 1, 1, 1, 2}));
    EXPECT_EQ(fields(c.records[0]), (Fields{0, 1, 1, 0, 2}));

    // 3600 is the largest delay accepted; a one-picture program has a single record at index 0.
    ASSERT_EQ(kelvor({"p1.gif", "/animate", "/delay=3600", "/dissolve"}).status, 0);
    EXPECT_EQ(fields(read_container(read_bytes("P1.EXE")).records[0]), (Fields{1, 0, 0, 1, 3600}));
}

TEST_F(Unpack, OptionValuesAndPlacesAreCheckedWhenPacking) {
    struct Case {
        std::vector<std::string> args;
        std::string cause;
    };
    // P1.EXE is written first so that the /list case and the viewer check below have a real
    // program to act on.
    ASSERT_EQ(kelvor({"p1.gif"}).status, 0);
    const Case cases[] = {
        {{"p1.gif", "/delay=3601"}, "Option /delay=3601: expected a number from 0 to 3600 after /delay="},
        {{"p1.gif", "/delay=-1"}, "Option /delay=-1: expected a number from 0 to 3600 after /delay="},
        {{"p1.gif", "/force"}, "Option /force is not taken here"},
        {{"/list", "P1.EXE", "/force"}, "/force: /list takes a program name only"},
        {{"/extract"}, "No program named after /extract"},
        {{"/extract", "p1.gif"}, "p1.gif is not a program KELVOR wrote"},
    };
    // find rather than equality, because the cause may be surrounded by the banner and option
    // help.
    for (const Case& c : cases) {
        ProgramResult r = kelvor(c.args);
        EXPECT_EQ(r.status, 1) << c.cause;
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
    }
    // The written viewer refuses options that only the packer takes.
    ProgramResult viewer = run("./P1.EXE", {"/fade"});
    EXPECT_EQ(viewer.status, 1);
    EXPECT_NE(viewer.err.find("Option /fade is not taken here"), std::string::npos) << viewer.err;
}

TEST_F(Unpack, ListPrintsNamesLengthsModesAndOptions) {
    ASSERT_EQ(kelvor({"@show", "/cycle=1"}).status, 0);
    ProgramResult r = kelvor({"/list", "SHOW.EXE"});
    EXPECT_EQ(r.status, 0);
    char expected[1024];
    // Names are upper-cased and keep their folder, sizes are right-aligned in ten columns, and
    // /autoscale is listed before /dissolve whatever their order in the list.
    std::snprintf(expected, sizeof expected,
                  "SHOW.EXE: 5 pictures, cycle 1, stop key 27\n"
                  "1  P1.GIF           %10zu bytes  mode 2 /animate\n"
                  "2  P2.GIF           %10zu bytes  mode auto /delay=5\n"
                  "3  P3.GIF           %10zu bytes  mode auto /fade\n"
                  "4  P4.GIF           %10zu bytes  mode auto /autoscale /dissolve\n"
                  "5  SUB/P5.GIF       %10zu bytes  mode auto\n",
                  pictures[0].size(), pictures[1].size(), pictures[2].size(), pictures[3].size(), pictures[4].size());
    EXPECT_EQ(r.out, expected);
}

TEST_F(Unpack, ExtractGivesEveryPictureBackByteForByteAndOverwritesOnlyWithForce) {
    ASSERT_EQ(kelvor({"@show"}).status, 0);
    fs::create_directories("out");
    ProgramResult r = kelvor({"/extract", "SHOW.EXE", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    const char* names[5] = {"P1.GIF", "P2.GIF", "P3.GIF", "P4.GIF", "P5.GIF"};  // path parts dropped
    for (int n = 0; n < 5; ++n) EXPECT_EQ(read_bytes(fs::path("out") / names[n]), pictures[n]) << names[n];

    // One file there already: nothing is written without /force.
    write_text("out/P4.GIF", "mine");
    // With P1 missing and P4 changed, the refusal must come before any writing: P1 stays absent
    // and P4 keeps "mine". The message names P2, which is left over from the first extract.
    fs::remove("out/P1.GIF");
    r = kelvor({"/extract", "SHOW.EXE", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("out/P2.GIF exists: give /force to write over it"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists("out/P1.GIF"));
    EXPECT_EQ(read_bytes("out/P4.GIF"), Bytes({'m', 'i', 'n', 'e'}));

    // /force both writes over P4 and restores P1.
    r = kelvor({"/extract", "SHOW.EXE", "out", "/force"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_bytes("out/P4.GIF"), pictures[3]);
    EXPECT_EQ(read_bytes("out/P1.GIF"), pictures[0]);
}

TEST_F(Unpack, ExtractChecksEveryRecordBeforeWriting) {
    ASSERT_EQ(kelvor({"@show"}).status, 0);
    const Bytes good = read_bytes("SHOW.EXE");
    // The record next to the trailer (P5) claims more bytes than the file has.
    Bytes bad = good;
    // 1 << 30 is 1,073,741,824 bytes, far more than the program holds.
    int32_t huge = 1 << 30;
    // The last record sits just before the trailer; offsetof puts the four bytes on its length
    // field.
    std::memcpy(bad.data() + bad.size() - TRAILER_SIZE - RECORD_SIZE + offsetof(DirectoryRecord, length), &huge, 4);
    write_bytes("BAD.EXE", bad);
    ProgramResult r = kelvor({"/extract", "BAD.EXE"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Corrupt EXE file!"), std::string::npos) << r.err;
    // Two pictures under one name.
    Bytes twice = good;
    // Writes at the start of P5's record, where its name lies, as "P4.GIF" padded with four NULs.
    std::memcpy(twice.data() + twice.size() - TRAILER_SIZE - RECORD_SIZE, "P4.GIF\0\0\0\0", 10);
    write_bytes("TWICE.EXE", twice);
    r = kelvor({"/extract", "TWICE.EXE"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Pictures 4 and 5 of TWICE.EXE are both named P4.GIF"), std::string::npos) << r.err;
    // No output folder is given, so files would land here; none exists, which shows that every
    // record is checked before anything is written.
    for (const char* name : {"P1.GIF", "P2.GIF", "P3.GIF", "P4.GIF", "P5.GIF"}) EXPECT_FALSE(fs::exists(name)) << name;
}

}  // namespace
