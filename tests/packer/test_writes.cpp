// Where a build writes: the program takes the output name only when it is
// complete, so a failed, killed or concurrent build leaves either the old
// program or a new one, whole, and nothing else; names that are not plain
// files are refused without waiting on them.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include "packer_test.h"

namespace {

// Starts KELVOR headless in the folder without waiting for it.
pid_t start_kelvor(const fs::path& folder, const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("DOSPC_DISPLAY", "headless", 1);
        std::string program = kelvor_path();
        std::vector<char*> argv = {program.data()};
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int wait_status(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Writes : PackerTest {
    Bytes old_program, new_program;  // SHOW.EXE from list "old" and from list "new"

    void make_two_programs() {
        write_bytes("a.gif", pattern_gif(320, 200));
        write_bytes("b.gif", flat_gif(64, 40, 0, 0, 250));
        write_text("old", "a\n");
        write_text("new", "b\na\n");
        ASSERT_EQ(kelvor({"@new", "show"}).status, 0);
        new_program = read_bytes("SHOW.EXE");
        ASSERT_EQ(kelvor({"@old", "show"}).status, 0);
        old_program = read_bytes("SHOW.EXE");
        ASSERT_NE(old_program, new_program);
    }
};

TEST_F(Writes, FailedRebuildKeepsThePreviousProgram) {
    make_two_programs();
    write_text("broken", "a\nmissing\n");
    const std::vector<std::string> before = files();
    ProgramResult r = kelvor({"@broken", "show"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Can't open input file MISSING.GIF\nNo such file or directory\n"), std::string::npos) << r.err;
    EXPECT_EQ(read_bytes("SHOW.EXE"), old_program);
    EXPECT_EQ(files(), before);
}

// Killed at any moment, a build leaves the old program or the new one; a
// later build removes what a killed one may have left.
TEST_F(Writes, KilledBuildsLeaveOneWholeProgram) {
    make_two_programs();
    const std::vector<std::string> before = files();
    for (int i = 0; i < 24; ++i) {
        pid_t pid = start_kelvor(folder, {i % 2 ? "@old" : "@new", "show"});
        usleep(static_cast<useconds_t>(i * 1500));
        kill(pid, i % 3 ? SIGKILL : SIGTERM);
        wait_status(pid);
        Bytes now = read_bytes("SHOW.EXE");
        EXPECT_TRUE(now == old_program || now == new_program) << "after a kill at try " << i;
    }
    // A hidden file of a build that was killed outright.
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    write_text(".SHOW.EXE.dospc-" + std::to_string(gone), "half a program");
    ASSERT_EQ(kelvor({"@new", "show"}).status, 0);
    EXPECT_EQ(read_bytes("SHOW.EXE"), new_program);
    EXPECT_EQ(files(), before);
}

TEST_F(Writes, ConcurrentBuildsEachEndInAWholeProgram) {
    make_two_programs();
    std::vector<pid_t> builds;
    for (int i = 0; i < 8; ++i) builds.push_back(start_kelvor(folder, {i % 2 ? "@old" : "@new", "show"}));
    for (pid_t pid : builds) EXPECT_EQ(wait_status(pid), 0);
    Bytes now = read_bytes("SHOW.EXE");
    EXPECT_TRUE(now == old_program || now == new_program);
}

TEST_F(Writes, OutputNamesThatAreNotProgramsOfOurs) {
    write_bytes("pic.gif", flat_gif(16, 16, 1, 1, 1));
    write_text("notes.exe", "my notes");
    ASSERT_EQ(mkfifo("pipe.exe", 0600), 0);
    fs::create_directories("dir.exe");
    struct Case {
        const char* output;
        std::string stop;
    } cases[] = {
        {"notes", "Output file NOTES.EXE exists and is not a KELVOR program!\n"},
        {"pipe", "Output file PIPE.EXE is not a regular file!\n"},
        {"dir", "Output file DIR.EXE is not a regular file!\n"},
    };
    for (const Case& c : cases) {
        ProgramResult r = kelvor({"pic", c.output});
        EXPECT_EQ(r.status, 1) << c.output;
        EXPECT_EQ(r.err, banner() + c.stop) << c.output;
    }
    EXPECT_EQ(read_bytes("notes.exe"), Bytes({'m', 'y', ' ', 'n', 'o', 't', 'e', 's'}));

    // A link is replaced by the program; what it pointed to stays.
    fs::path outside = folder / "dir.exe" / "victim";
    write_text(outside, "not to be touched");
    fs::create_symlink(outside, "link.exe");
    ASSERT_EQ(kelvor({"pic", "link"}).status, 0);
    EXPECT_FALSE(fs::is_symlink("link.exe"));
    EXPECT_EQ(read_container(read_bytes("link.exe")).trailer.count, 1);
    EXPECT_EQ(read_bytes(outside),
              Bytes({'n', 'o', 't', ' ', 't', 'o', ' ', 'b', 'e', ' ', 't', 'o', 'u', 'c', 'h', 'e', 'd'}));
}

// Pipes, devices and huge files are refused at once, never waited on or
// read without end.
TEST_F(Writes, InputsThatAreNotPicturesOrListsOfFiles) {
    write_bytes("pic.gif", flat_gif(16, 16, 1, 1, 1));
    ASSERT_EQ(mkfifo("fifo.gif", 0600), 0);
    ASSERT_EQ(mkfifo("fifo.lst", 0600), 0);
    write_text("huge.lst", std::string(64 * 1024 + 1, '\n'));
    // Sparse pictures past what the format's 32-bit lengths hold.
    for (const char* name : {"over2g.gif", "over4g.gif"}) {
        std::ofstream(name) << "GIF89a";
    }
    fs::resize_file("over2g.gif", (uint64_t(1) << 31) + 1);
    fs::resize_file("over4g.gif", (uint64_t(1) << 32) + 100);
    struct Case {
        std::vector<std::string> args;
        std::string stop;
    } cases[] = {
        {{"fifo"}, "Input file FIFO.GIF is not a regular file!\n"},
        {{"@fifo.lst"}, "List file fifo.lst is not a regular file!\n"},
        {{"@/dev/zero"}, "List file /dev/zero is not a regular file!\n"},
        {{"@huge.lst"}, "List file huge.lst is too large!\n"},
        {{"over2g"}, "Input file OVER2G.GIF is too large for a program!\n"},
        {{"over4g"}, "Input file OVER4G.GIF is too large for a program!\n"},
    };
    const std::vector<std::string> before = files();
    for (const Case& c : cases) {
        ProgramResult r = kelvor(c.args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), c.stop.size())), c.stop) << c.args[0] << r.err;
        EXPECT_EQ(files(), before) << c.args[0];
    }
}

}  // namespace
