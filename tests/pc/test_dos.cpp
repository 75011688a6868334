/*
 * Boots a test machine and checks the DOS file, memory, exit and argument calls against their
 * effects on the host. The DosFiles fixture builds a scratch folder with "work" and "art"
 * subfolders, makes "work" current, then boots, so relative DOS names resolve from there. Lookups
 * ignore case and accept backslashes, new files keep the name as given, and a replacement file
 * only takes its target's name once committed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "pc/machine.h"
#include "pc/pc.h"
#include "scratch_folder.h"
#include "test_machine.h"

namespace fs = std::filesystem;

namespace {

// A folder "work" holding pic.gif, the current folder, and beside it "art"
// holding x.gif.
struct DosFiles : ::testing::Test {
    // Members initialise in declaration order. The scratch folder therefore exists before
    // make_folders fills it and before InFolder changes into "work".
    const ScratchFolder scratch{"dospc_files"};
    const fs::path root = scratch.path;
    const InFolder inside{make_folders(root)};

    static fs::path make_folders(const fs::path& root) {
        fs::create_directories(root / "work");
        fs::create_directories(root / "art");
        std::ofstream(root / "work" / "pic.gif") << "work picture";
        std::ofstream(root / "art" / "x.gif") << "art picture";
        return root / "work";
    }
    // SetUp runs after the members are built, so the machine boots with "work" already as the
    // current folder.
    void SetUp() override { test_boot(); }
    // Reads at most 63 bytes, which is enough for the short test contents. It closes the file with
    // dos_fclose so callers need not.
    static std::string read_all(FILE* f) {
        char buffer[64] = {};
        size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
        dos_fclose(f);
        return std::string(buffer, n);
    }
};

TEST_F(DosFiles, NamesIgnoreCaseAndUseBackslashes) {
    struct Case {
        const char* dos_name;
        const char* content;
    } cases[] = {
        {"PIC.GIF", "work picture"},
        {"pic.gif", "work picture"},
        {"..\\ART\\X.GIF", "art picture"},
        {"..\\art\\X.gif", "art picture"},
    };
    for (const Case& c : cases) {
        FILE* f = dos_fopen(c.dos_name, "rb");
        ASSERT_NE(f, nullptr) << c.dos_name;
        EXPECT_EQ(read_all(f), c.content) << c.dos_name;
    }
    // A name with no matching file in any case gives nullptr.
    EXPECT_EQ(dos_fopen("MISSING.GIF", "rb"), nullptr);
}

TEST_F(DosFiles, NewFilesTakeTheNameAsGivenAndDeleteFindsThemAnyCase) {
    FILE* f = dos_fopen("OUT.EXE", "wb");
    ASSERT_NE(f, nullptr);
    dos_fclose(f);
    EXPECT_TRUE(fs::exists(root / "work" / "OUT.EXE"));
    // Deleting by a lowercase name finds the uppercase file. A second delete returns nonzero
    // because the file is gone.
    EXPECT_EQ(dos_delete("out.exe"), 0);
    EXPECT_FALSE(fs::exists(root / "work" / "OUT.EXE"));
    EXPECT_NE(dos_delete("out.exe"), 0);
}

TEST(DosMemory, AllocationStopsAtTheLimitAndFreeingGivesItBack) {
    MachineConfig config = test_config();
    // With 4 KB of memory, a 3000-byte block leaves too little room for 2000 more. Once that block
    // is freed, the whole 4096 bytes can be had in one block.
    config.memory_kb = 4;
    test_boot(config);
    void* a = dos_alloc(3000);
    ASSERT_NE(a, nullptr);
    // The last byte of a freshly allocated block is expected to read as zero.
    EXPECT_EQ(static_cast<uint8_t*>(a)[2999], 0);
    EXPECT_EQ(dos_alloc(2000), nullptr);
    dos_free(a);
    void* b = dos_alloc(4096);
    EXPECT_NE(b, nullptr);
    dos_free(b);
}

TEST(DosExit, StatusComesBackThroughTheRunner) {
    test_boot();
    // dos_exit inside machine_call ends the call early with its status, so the lambda's return 0
    // is never reached. A plain return passes its value straight through.
    EXPECT_EQ(machine_call([] {
                  dos_exit(7);
                  return 0;
              }),
              7);
    EXPECT_EQ(machine_call([] { return 4; }), 4);
}

TEST(DosArgs, ArgumentsAsBooted) {
    test_boot(test_config(), {"/x/KELVOR", "PIC.GIF", "/MODE=2"});
    ASSERT_EQ(dos_argc(), 3);
    EXPECT_STREQ(dos_argv()[0], "/x/KELVOR");
    EXPECT_STREQ(dos_argv()[2], "/MODE=2");
    // argv ends with a null pointer after the last argument, as a C main expects.
    EXPECT_EQ(dos_argv()[3], nullptr);
}

// A replacement is unseen until committed: abandoned, the target and the
// folder are as they were; committed, the target is the new file with the
// permissions a new program gets.
TEST_F(DosFiles, ReplacementTakesTheNameOnlyWhenCommitted) {
    // "out.exe" is created in lower case with host streams; the DOS name "OUT.EXE" must still find
    // it.
    std::ofstream("out.exe") << "old";
    auto names = [] {
        std::vector<std::string> list;
        // Lists the current folder's names in sorted order. Comparing the list before and after
        // shows whether a temporary file was left behind.
        for (const auto& entry : fs::directory_iterator(".")) list.push_back(entry.path().filename().string());
        std::sort(list.begin(), list.end());
        return list;
    };
    const std::vector<std::string> before = names();
    for (bool commit : {false, true}) {
        FILE* f = dos_create_replacement("OUT.EXE");
        ASSERT_NE(f, nullptr);
        std::fputs("new", f);
        std::fflush(f);
        // While the replacement is open and flushed, reading the target still gives the old
        // contents.
        EXPECT_EQ(read_all(dos_fopen("OUT.EXE", "rb")), "old");
        if (commit) {
            EXPECT_EQ(dos_commit_replacement(f, true), 0);
        } else {
            dos_abandon_replacement(f);
        }
        EXPECT_EQ(names(), before);
    }
    EXPECT_EQ(read_all(dos_fopen("OUT.EXE", "rb")), "new");
    // umask can only be read by setting it, so it is set to zero and restored at once. A committed
    // file should have full permissions minus that mask.
    mode_t mask = umask(0);
    umask(mask);
    struct stat info;
    ASSERT_EQ(stat("out.exe", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask);
    // Creating a replacement in a folder that does not exist fails at once.
    EXPECT_EQ(dos_create_replacement("MISSING\\OUT.EXE"), nullptr);
}

}  // namespace
