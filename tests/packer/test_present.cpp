// Showing a picture: the mode its height chooses, the mode a small Super
// VGA falls back to, and the presentation's fatal messages.
#include "packer_test.h"

namespace {

struct ModeCase {
    uint16_t width, height;
    int shot_width, shot_height;
};

TEST_F(PackerTest, HeightChoosesTheMode) {
    const ModeCase cases[] = {
        {320, 200, 320, 200}, {320, 240, 640, 400}, {640, 480, 640, 480}, {800, 600, 800, 600}, {1280, 1024, 1024, 768},
    };
    for (const ModeCase& c : cases) {
        write_bytes("pic.gif", flat_gif(c.width, c.height, 250, 250, 0));
        ASSERT_EQ(kelvor({"pic"}).status, 0);
        fs::remove_all("shots");
        fs::create_directories("shots");
        ProgramResult r = run("./PIC.EXE", {}, {"DOSPC_KEYS=a", "DOSPC_SNAPSHOTS=shots"});
        EXPECT_EQ(r.status, 0) << r.err;
        Snapshot s = read_snapshot("shots/001.png");
        EXPECT_EQ(s.width, c.shot_width) << c.width << "x" << c.height;
        EXPECT_EQ(s.height, c.shot_height) << c.width << "x" << c.height;
        // Centred: the middle of the screen is the middle of the picture.
        if (s.width) {
            EXPECT_EQ(s.at(s.width / 2, s.height / 2)[0], shown(250));
        }
    }
}

// With 256 KB the kit lowers 800x600 to mode 1; every showing stays there.
TEST_F(PackerTest, SmallSuperVgaFallsBackToMode1) {
    write_bytes("pic.gif", flat_gif(800, 600, 250, 250, 0));
    ASSERT_EQ(kelvor({"pic", "/cycle=1", "/stopkey=27"}).status, 0);
    fs::create_directories("shots");
    ProgramResult r =
        run("./PIC.EXE", {}, {"DOSPC_ADAPTER=vesa:256", "DOSPC_KEYS=" + paced_keys("a,esc"), "DOSPC_SNAPSHOTS=shots"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* shot : {"shots/001.png", "shots/002.png"}) {
        Snapshot s = read_snapshot(shot);
        EXPECT_EQ(s.width, 640) << shot;
        EXPECT_EQ(s.height, 400) << shot;
    }
}

// Where the card cannot enter the mode asked, the picture shows in the
// largest mode below it that the card has, centred and clipped: a Cirrus
// Logic GD542x through its own BIOS modes, the early Cirrus Logic chips
// (no banks) in 320x200, and 1280x1024 without VESA in 1024x768.
TEST_F(PackerTest, ModesTheCardLacksShowThePictureInTheNextModeDown) {
    write_bytes("pic.gif", flat_gif(1280, 1024, 250, 250, 0));
    ASSERT_EQ(kelvor({"pic"}).status, 0);
    struct {
        const char* adapter;
        const char* mode;
        int shot_width, shot_height;
    } cases[] = {
        {"cirrus:1024", "/mode=1", 640, 400},  {"cirrus:1024", "/mode=2", 640, 480},
        {"cirrus:1024", "/mode=3", 800, 600},  {"cirrus:1024", "/mode=4", 1024, 768},
        {"cirrus:2048", "/mode=5", 1024, 768}, {"cirrusid", "/mode=1", 320, 200},
        {"cirrusid", "/mode=4", 320, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.adapter) + " " + c.mode);
        fs::remove_all("shots");
        fs::create_directories("shots");
        ProgramResult r = run("./PIC.EXE", {c.mode},
                              {std::string("DOSPC_ADAPTER=") + c.adapter, "DOSPC_KEYS=a", "DOSPC_SNAPSHOTS=shots"});
        EXPECT_EQ(r.status, 0) << r.err;
        Snapshot s = read_snapshot("shots/001.png");
        EXPECT_EQ(s.width, c.shot_width);
        EXPECT_EQ(s.height, c.shot_height);
        if (!s.width) continue;
        // The picture's middle fills the screen; its frame is clipped away.
        for (auto [x, y] : {std::pair{0, 0}, {s.width / 2, s.height / 2}, {s.width - 1, s.height - 1}})
            EXPECT_EQ(s.at(x, y)[0], shown(250)) << "at " << x << ", " << y;
    }
}

TEST_F(PackerTest, PresentationFatalMessages) {
    write_bytes("pic.gif", flat_gif(64, 40, 250, 250, 0));
    ASSERT_EQ(kelvor({"pic"}).status, 0);
    // A picture that lost its signature on disk after packing.
    Bytes text = read_bytes("PIC.EXE");
    std::memcpy(&text[text.size() - RECORD_SIZE - TRAILER_SIZE - flat_gif(64, 40, 250, 250, 0).size()], "TXT", 3);
    write_bytes("TEXT.EXE", text);
    fs::permissions("TEXT.EXE", fs::perms::owner_all);
    struct Case {
        std::string program;
        std::string setting;
        std::string message;
    } cases[] = {
        {"./PIC.EXE", "DOSPC_ADAPTER=none", "Can't initialize VGA graphics!"},
        {"./PIC.EXE", "DOSPC_MEMORY_KB=8", "No memory available to decode GIF!"},
        {"./TEXT.EXE", "DOSPC_ADAPTER=vga", "Not a GIF type file!  Corrupted program."},
    };
    for (const Case& c : cases) {
        ProgramResult r = run(c.program, {}, {c.setting, "DOSPC_KEYS=a"});
        EXPECT_EQ(r.status, 1) << c.message << r.err;
        EXPECT_EQ(r.err, banner() + c.message + "\n");
        EXPECT_EQ(r.out, "");
    }
}

// Bad image data is no stop: what was drawn stays until a key.
TEST_F(PackerTest, TruncatedPictureIsShownAsFarAsItGoes) {
    Bytes gif = flat_gif(200, 150, 250, 250, 0);
    gif.resize(gif.size() - 12);
    write_bytes("cut.gif", gif);
    ASSERT_EQ(kelvor({"cut"}).status, 0);
    fs::create_directories("shots");
    ProgramResult r = run("./CUT.EXE", {}, {"DOSPC_KEYS=a", "DOSPC_SNAPSHOTS=shots"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    Snapshot s = read_snapshot("shots/001.png");
    ASSERT_EQ(s.width, 320);
    EXPECT_EQ(s.at(160, 25 + 5)[0], shown(250));  // the top rows are there
}

}  // namespace
