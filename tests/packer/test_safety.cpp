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
    write_bytes("twelve.gif", Bytes({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0}));
    write_bytes("jpeg.gif", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1}));
    write_bytes("good.gif", flat_gif(16, 16, 1, 1, 1));
    write_text("show", "good\nmissing\n");
    struct Case {
        std::vector<std::string> args;
        std::string out;  // the report before the stop
        std::string err;  // the stop and its cause, after the banner
    } cases[] = {
        {{"nine"},
         banner(),
         "Damaged input file NINE.GIF?\nNINE.GIF is 9 bytes long; a GIF picture has at least 13 (its signature and "
         "screen descriptor)\n"},
        {{"twelve"},
         banner(),
         "Damaged input file TWELVE.GIF?\nTWELVE.GIF is 12 bytes long; a GIF picture has at least 13 (its signature "
         "and screen descriptor)\n"},
        {{"jpeg"},
         banner(),
         "Damaged input file JPEG.GIF?\nJPEG.GIF is not a GIF picture: it does not begin with GIF87a or GIF89a\n"},
        {{"missing"}, banner(), "Can't open input file MISSING.GIF\nNo such file or directory\n"},
        {{"folder.gif", "out"}, banner(), "Input file FOLDER.GIF is not a regular file!\n"},
        {{"@show"},
         banner() + " Input: GOOD.GIF, length " + std::to_string(flat_gif(16, 16, 1, 1, 1).size()) + "\n",
         "Can't open input file MISSING.GIF\nNo such file or directory\n"},
        {{"good", "nowhere\\out"},
         "",
         banner() + "Unable to open output file NOWHERE\\OUT.EXE\nNo such file or directory\n"},
        {{"good", "good.gif\\out"}, "", banner() + "Unable to open output file GOOD.GIF\\OUT.EXE\nNot a directory\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> before = files();
        ProgramResult r = kelvor(c.args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
        EXPECT_EQ(files(), before) << c.args[0];
    }
    EXPECT_EQ(read_bytes("nine.gif"), Bytes(9, 'G'));
    EXPECT_EQ(read_bytes("show"), Bytes({'g', 'o', 'o', 'd', '\n', 'm', 'i', 's', 's', 'i', 'n', 'g', '\n'}));

    // Thirteen bytes, the signature and a screen descriptor, are enough to pack.
    write_bytes("head.gif", Bytes({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(kelvor({"head"}).status, 0);
    EXPECT_TRUE(fs::exists("HEAD.EXE"));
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
    // The cause depends on how the folder was locked.
    EXPECT_EQ(r.err.rfind(banner() + "Unable to open output file LOCKED\\OUT.EXE\n", 0), 0u) << r.err;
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
    EXPECT_EQ(r.err.substr(0, message.size()), message) << what << r.err;
    EXPECT_EQ(r.out.find("Output:"), std::string::npos) << what;
}

TEST_F(Safety, ShortWriteAnywhereLeavesNoOutput) {
    Bytes gif = pattern_gif(200, 100);
    write_bytes("pic.gif", gif);
    const size_t stub = packager_stub_size(packager_before);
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
