// Data safety of a build: bad inputs, an output that cannot be written, a
// disk that fills up.  No build leaves a partial program, none reports one
// it did not write whole, and none changes the packager, a list file or a
// picture.
#include <sys/resource.h>

#include <csignal>
#include <optional>

#include "packer_test.h"

namespace {

struct Safety : PackerTest {
    Bytes packager_before;
    void SetUp() override {
        PackerTest::SetUp();
        packager_before = read_bytes(kelvor_path());
    }
    void TearDown() override {
        EXPECT_EQ(read_bytes(kelvor_path()), packager_before) << "the packager changed";
        PackerTest::TearDown();
    }
};

TEST_F(Safety, BadInputsLeaveNoOutput) {
    fs::create_directories("folder.gif");
    write_bytes("nine.gif", Bytes(9, 'G'));
    write_bytes("ten.gif", Bytes(10, 'G'));
    write_bytes("good.gif", flat_gif(16, 16, 1, 1, 1));
    write_text("show", "good\nmissing\n");
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"nine"}, banner() + "Damaged input file NINE.GIF?\n"},
        {{"missing"}, banner() + "Can't open input file MISSING.GIF\n"},
        {{"folder.gif", "out"}, banner() + "Input file FOLDER.GIF is not a regular file!\n"},
        {{"@show"},
         banner() + " Input: GOOD.GIF, length " + std::to_string(flat_gif(16, 16, 1, 1, 1).size()) +
             "\nCan't open input file MISSING.GIF\n"},
        {{"good", "nowhere\\out"}, banner() + "Unable to open output file NOWHERE\\OUT.EXE\n"},
        {{"good", "good.gif\\out"}, banner() + "Unable to open output file GOOD.GIF\\OUT\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> before = files();
        ProgramResult r = kelvor(c.args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(files(), before) << c.args[0];
    }
    EXPECT_EQ(read_bytes("nine.gif"), Bytes(9, 'G'));
    EXPECT_EQ(read_bytes("show"), Bytes({'g', 'o', 'o', 'd', '\n', 'm', 'i', 's', 's', 'i', 'n', 'g', '\n'}));

    // Ten bytes are enough: the picture is not looked at until it is shown.
    EXPECT_EQ(kelvor({"ten"}).status, 0);
    EXPECT_TRUE(fs::exists("TEN.EXE"));
}

TEST_F(Safety, UnwritableFolderLeavesNothing) {
    write_bytes("pic.gif", flat_gif(16, 16, 1, 1, 1));
    fs::create_directories("locked");
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    // A user the permissions do not stop meets a read-only file system.
    std::optional<ScratchMount> read_only;
    if (std::ofstream("locked/probe")) {
        fs::remove("locked/probe");
        read_only.emplace(folder / "locked", "tmpfs", MS_RDONLY, "size=64k");
        if (!read_only->mounted) GTEST_SKIP() << "no folder can be made unwritable for this user";
    }
    ProgramResult r = kelvor({"pic", "locked\\out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner() + "Unable to open output file LOCKED\\OUT.EXE\n");
    EXPECT_TRUE(fs::is_empty("locked"));
}

// A file size limit makes every write past it fall short, as a full disk
// does; the limit is put at each part of the program in turn.
struct FileSizeLimit {
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit{bytes, old.rlim_max};
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, SIG_DFL);
    }
};

void expect_write_error(const ProgramResult& r, const std::string& what, const std::string& output = "PIC.EXE") {
    EXPECT_EQ(r.status, 1) << what;
    const std::string message = "Error writing to file " + output + "\n";
    EXPECT_GE(r.out.size(), message.size()) << what;
    EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), message.size())), message) << what << r.out;
    EXPECT_EQ(r.out.find("Output:"), std::string::npos) << what;
}

TEST_F(Safety, ShortWriteAnywhereLeavesNoOutput) {
    Bytes gif = pattern_gif(200, 100);
    write_bytes("pic.gif", gif);
    const size_t stub = packager_before.size() - PACKAGER_TAIL_LENGTH;
    const size_t whole = stub + gif.size() + RECORD_SIZE + TRAILER_SIZE;
    struct Case {
        const char* where;
        size_t limit;
    } cases[] = {
        {"in the stub", stub / 2},
        {"in the picture", stub + gif.size() / 2},
        {"in the record", stub + gif.size() + 100},
        {"in the trailer", whole - 5},
    };
    for (const Case& c : cases) {
        ProgramResult r;
        {
            FileSizeLimit limit(c.limit);
            r = kelvor({"pic"});
        }
        expect_write_error(r, c.where);
        EXPECT_FALSE(fs::exists("PIC.EXE")) << c.where;
    }
    FileSizeLimit limit(whole);
    EXPECT_EQ(kelvor({"pic"}).status, 0) << "exactly enough room";
    EXPECT_EQ(fs::file_size("PIC.EXE"), whole);
}

// A real full disk: a tmpfs far smaller than the packager, where this user
// may mount one.
TEST_F(Safety, FullDiskLeavesNoOutput) {
    fs::create_directories("small");
    ScratchMount small(folder / "small", "tmpfs", 0, "size=64k");
    if (!small.mounted) GTEST_SKIP() << "no tmpfs can be mounted here";
    write_bytes("pic.gif", pattern_gif(200, 100));
    ProgramResult r = kelvor({"pic", "small\\pic"});
    expect_write_error(r, "tmpfs", "SMALL\\PIC.EXE");
    EXPECT_TRUE(fs::is_empty("small"));
}

}  // namespace
