// The slideshow of a list-built viewer of P1, P2, P3: the four orders, the
// stop key, bad cycle values and extended keys.  A snapshot is taken before
// each key, so the snapshots name the pictures in the order shown.
#include "packer_test.h"

namespace {

// P1 red, P2 green, P3 blue.
const uint8_t COLOURS[3][3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};

struct Slideshow : PackerTest {
    void SetUp() override {
        PackerTest::SetUp();
        for (int n = 0; n < 3; ++n)
            write_bytes("p" + std::to_string(n + 1) + ".gif",
                        flat_gif(64, 40, COLOURS[n][0], COLOURS[n][1], COLOURS[n][2]));
        write_text("show", "p1\np2\np3\n");
        ASSERT_EQ(kelvor({"@show"}).status, 0);
    }

    // Runs the show; returns the pictures the snapshots show (1 to 3, 0 for
    // none of them) and the exit status.
    std::pair<std::vector<int>, int> show(const std::vector<std::string>& args, const std::string& keys) {
        fs::remove_all("shots");
        fs::create_directories("shots");
        ProgramResult r = run("./SHOW.EXE", args, {"DOSPC_KEYS=" + paced_keys(keys), "DOSPC_SNAPSHOTS=shots"});
        std::vector<int> pictures;
        for (int i = 1;; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "shots/%03d.png", i);
            Snapshot s = read_snapshot(name);
            if (!s.width) break;
            int which = 0;
            for (int n = 0; n < 3; ++n)
                if (std::equal(s.at(s.width / 2, s.height / 2), s.at(s.width / 2, s.height / 2) + 3,
                               std::array<uint8_t, 3>{shown(COLOURS[n][0]), shown(COLOURS[n][1]), shown(COLOURS[n][2])}
                                   .begin()))
                    which = n + 1;
            pictures.push_back(which);
        }
        last_err = r.err;
        return {pictures, r.status};
    }
    std::string last_err;
};

using Shows = std::pair<std::vector<int>, int>;

TEST_F(Slideshow, OrdersOfTheFourCycles) {
    EXPECT_EQ(show({}, "a,a,a"), Shows({1, 2, 3}, 0));
    EXPECT_EQ(show({"/cycle=1"}, "a,a,a,a,a,esc"), Shows({1, 2, 3, 1, 2, 3}, 0));
    EXPECT_EQ(show({"/cycle=2"}, "a,a,a,a,esc"), Shows({3, 2, 1, 3, 2}, 0));
    EXPECT_EQ(show({"/cycle=3"}, "a,a,a"), Shows({3, 2, 1}, 0));
}

TEST_F(Slideshow, StopKeyEndsTheShowEarly) {
    EXPECT_EQ(show({}, "a,esc"), Shows({1, 2}, 0));
    EXPECT_EQ(show({"/stopkey=32"}, "a,space"), Shows({1, 2}, 0));
    // With a stop key of 0 (stored, as no option gives it) only an extended
    // key ends a repeating show.
    Bytes program = read_bytes("SHOW.EXE");
    const uint16_t no_key = 0;
    std::memcpy(&program[program.size() - 12], &no_key, 2);
    write_bytes("SHOW.EXE", program);
    EXPECT_EQ(show({"/cycle=2"}, "esc,a,esc,up"), Shows({3, 2, 1, 3}, 0));
}

TEST_F(Slideshow, BadCycleStopsBeforeAnythingIsShown) {
    for (const std::string cycle : {"/cycle=4", "/cycle=-1", "/cycle=65535"}) {
        EXPECT_EQ(show({cycle}, "a"), Shows({}, 1)) << cycle;
        EXPECT_EQ(last_err, banner() + "Option " + cycle + ": expected a number from 0 to 3 after /cycle=\n" +
                                PACK_OPTIONS_MANY + "\n");
    }
}

// An extended key is two key codes: 0 ends P1, its scan code ends P2 as
// soon as P2 is drawn, and the next key ends P3.
TEST_F(Slideshow, ExtendedKeyEndsTwoPictures) { EXPECT_EQ(show({}, "up,a"), Shows({1, 3}, 0)); }

TEST_F(Slideshow, ViewerModeOptionActsOnTheLastPicture) {
    // "/mode=" sets the last picture's mode; the others keep choosing theirs.
    fs::create_directories("shots");
    ProgramResult r = run("./SHOW.EXE", {"/mode=1"}, {"DOSPC_KEYS=" + paced_keys("a,a,a"), "DOSPC_SNAPSHOTS=shots"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_snapshot("shots/001.png").width, 320);
    EXPECT_EQ(read_snapshot("shots/003.png").width, 640);
}

}  // namespace
