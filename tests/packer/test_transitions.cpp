// Timed showing: animations played by their frame delays and loop count,
// pictures that advance by themselves, fades and dissolves, all seen in
// snapshots taken at chosen virtual times; and record values the viewer
// does not know refused before anything is shown.
#include <functional>

#include "packer_test.h"

namespace {

const uint8_t RED[3] = {200, 0, 0};
const uint8_t GREEN[3] = {0, 200, 0};
const uint8_t BLUE[3] = {0, 0, 200};

// A graphic control extension: disposal, delay in centiseconds.
GifWriterExtension control(uint8_t disposal, uint16_t delay_cs) {
    return {0xF9,
            {{static_cast<uint8_t>(disposal << 2), static_cast<uint8_t>(delay_cs), static_cast<uint8_t>(delay_cs >> 8),
              0}}};
}

// Full frames of one colour each, with the delays given; played `loops`
// more times after the first.
Bytes animation(const std::vector<const uint8_t*>& colours, const std::vector<uint16_t>& delays, uint16_t loops) {
    GifWriterPicture picture;
    picture.width = 320;
    picture.height = 200;
    for (const uint8_t* c : colours) picture.global_table.insert(picture.global_table.end(), c, c + 3);
    picture.global_table.resize(12, 0);
    for (size_t i = 0; i < colours.size(); ++i) {
        GifWriterImage image;
        image.width = 320;
        image.height = 200;
        image.pixels.assign(320 * 200, static_cast<uint8_t>(i));
        if (i == 0)
            image.extensions.push_back({0xFF,
                                        {{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'},
                                         {1, static_cast<uint8_t>(loops), static_cast<uint8_t>(loops >> 8)}}});
        image.extensions.push_back(control(1, delays[i]));
        picture.images.push_back(image);
    }
    return gif_writer_write(picture);
}

// Changes the records of a written program, listed from the trailer back
// (index 0 is the last picture of the list).
void patch_records(const fs::path& program, const std::function<void(int, DirectoryRecord&)>& change) {
    Bytes file = read_bytes(program);
    Trailer trailer;
    std::memcpy(&trailer, file.data() + file.size() - TRAILER_SIZE, TRAILER_SIZE);
    size_t end = file.size() - TRAILER_SIZE;
    for (int i = 0; i < trailer.count; ++i) {
        DirectoryRecord record;
        std::memcpy(&record, file.data() + end - RECORD_SIZE, RECORD_SIZE);
        change(i, record);
        std::memcpy(file.data() + end - RECORD_SIZE, &record, RECORD_SIZE);
        end -= RECORD_SIZE + static_cast<size_t>(record.length);
    }
    write_bytes(program, file);
}

// Which of the colours a screen point shows: 1 for the first, 0 for none.
int colour_at(const Snapshot& s, int x, int y, const std::vector<const uint8_t*>& colours) {
    for (size_t n = 0; n < colours.size(); ++n)
        if (s.at(x, y)[0] == shown(colours[n][0]) && s.at(x, y)[1] == shown(colours[n][1]) &&
            s.at(x, y)[2] == shown(colours[n][2]))
            return static_cast<int>(n) + 1;
    return 0;
}

struct Timed : PackerTest {
    // Runs the program with the key script; the snapshots taken.
    std::vector<Snapshot> shots(const std::string& program, const std::string& keys, int* status = nullptr) {
        fs::remove_all("shots");
        fs::create_directories("shots");
        ProgramResult r = run(program, {}, {"DOSPC_KEYS=" + keys, "DOSPC_SNAPSHOTS=shots"});
        last_err = r.err;
        if (status) *status = r.status;
        std::vector<Snapshot> all;
        for (int i = 1;; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "shots/%03d.png", i);
            Snapshot s = read_snapshot(name);
            if (!s.width) return all;
            all.push_back(s);
        }
    }
    std::string last_err;
};

TEST_F(Timed, AnimationShowsEachFrameForItsDelayAndLoopsAsItsBlockSays) {
    // 400 ms red, 1 cs taken as 100 ms green, 400 ms blue; played twice.
    write_bytes("anim.gif", animation({RED, GREEN, BLUE}, {40, 1, 40}, 1));
    ASSERT_EQ(kelvor({"anim.gif"}).status, 0);
    patch_records("ANIM.EXE", [](int, DirectoryRecord& r) { r.animate = 1; });
    // Times from the start: 0.2, 0.45, 0.7, 1.1, 1.35, 1.6, 2.5 s.
    auto s = shots("./ANIM.EXE", "200ms:shot,250ms:shot,250ms:shot,400ms:shot,250ms:shot,250ms:shot,900ms:shot,esc");
    std::vector<int> seen;
    for (const Snapshot& shot : s) seen.push_back(colour_at(shot, 160, 100, {RED, GREEN, BLUE}));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 2, 3, 3, 3}));  // the last frame stays; the key's own shot

    // Without the option the program shows the last frame at once and waits.
    ASSERT_EQ(kelvor({"anim.gif", "still.exe"}).status, 0);
    s = shots("./STILL.EXE", "200ms:shot,esc");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(colour_at(s[0], 160, 100, {RED, GREEN, BLUE}), 3);
}

// Two pictures of one palette, red and green, as a dissolve wants them: the
// palette serves both while both are on the screen.
Bytes shared_palette_picture(uint8_t index) {
    GifWriterPicture picture;
    picture.width = 320;
    picture.height = 200;
    picture.global_table = {0, 0, 0, RED[0], RED[1], RED[2], GREEN[0], GREEN[1], GREEN[2], 255, 255, 255};
    picture.global_table.resize(12);
    GifWriterImage image;
    image.width = 320;
    image.height = 200;
    image.pixels.assign(320 * 200, index);
    picture.images.push_back(image);
    return gif_writer_write(picture);
}

struct Show : Timed {
    void SetUp() override {
        Timed::SetUp();
        write_bytes("p1.gif", shared_palette_picture(1));
        write_bytes("p2.gif", shared_palette_picture(2));
        write_text("show", "p1\np2\n");
        ASSERT_EQ(kelvor({"@show"}).status, 0);
    }
    // The colour at the centre of each snapshot: 1 red, 2 green, 0 other.
    std::vector<int> centres(const std::vector<Snapshot>& s) {
        std::vector<int> seen;
        for (const Snapshot& shot : s) seen.push_back(colour_at(shot, 160, 100, {RED, GREEN}));
        return seen;
    }
};

TEST_F(Show, DelayAdvancesByItselfAndAKeyStillAdvances) {
    patch_records("SHOW.EXE", [](int, DirectoryRecord& r) { r.delay = 1; });
    int status = -1;
    auto s = shots("./SHOW.EXE", "500ms:shot,1s:shot", &status);
    EXPECT_EQ(centres(s), (std::vector<int>{1, 2}));
    EXPECT_EQ(status, 0);  // the show ended by itself after the second second

    s = shots("./SHOW.EXE", "300ms:a,200ms:shot", &status);
    EXPECT_EQ(centres(s), (std::vector<int>{1, 2}));
}

TEST_F(Show, FadeDimsThePaletteOutAndIn) {
    patch_records("SHOW.EXE", [](int, DirectoryRecord& r) { r.delay = 1, r.fade_in = 1, r.fade_out = 1; });
    // 33 uploads, one a frame: about half a second each way, the second
    // standing between them.  Times: 0.2, 0.8, 1.7 and 2.8 s.
    auto s = shots("./SHOW.EXE", "200ms:shot,600ms:shot,900ms:shot,1100ms:shot,esc");
    ASSERT_GE(s.size(), 4u);
    auto red = [&](int i) { return s[i].at(160, 100)[0]; };
    EXPECT_GT(red(0), 0);
    EXPECT_LT(red(0), shown(RED[0]));  // fading in
    EXPECT_EQ(red(1), shown(RED[0]));  // standing
    EXPECT_LT(red(2), shown(RED[0]));  // fading out after its second
    EXPECT_EQ(centres({s[3]}), std::vector<int>{2});
}

TEST_F(Show, DissolveScattersTheNextPictureOverTheLast) {
    patch_records("SHOW.EXE", [](int i, DirectoryRecord& r) {
        r.delay = 1;
        r.dissolve = i == 0;  // the second picture
    });
    // Sixteen bands 50 ms apart after the first second: 1.4 s is half-way.
    auto s = shots("./SHOW.EXE", "1400ms:shot,1000ms:shot");
    ASSERT_GE(s.size(), 2u);
    int counts[3] = {};
    for (int y = 20; y < 180; ++y)
        for (int x = 20; x < 300; ++x) ++counts[colour_at(s[0], x, y, {RED, GREEN})];
    EXPECT_GT(counts[1], 3000) << "red still showing half-way";
    EXPECT_GT(counts[2], 3000) << "green appearing half-way";
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(centres({s[1]}), std::vector<int>{2});
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 5) ASSERT_NE(colour_at(s[1], x, y, {RED}), 1) << x << "," << y;
}

TEST_F(Show, UnknownFieldValuesAreRefusedBeforeAnythingShows) {
    struct Case {
        std::function<void(DirectoryRecord&)> change;
        const char* message;
    };
    const Case cases[] = {
        {[](DirectoryRecord& r) { r.fade_in = 2; },
         "Picture P2.GIF: fade_in is 2, but this program knows only 0 and 1"},
        {[](DirectoryRecord& r) { r.animate = 0x100; },
         "Picture P2.GIF: animate is 256, but this program knows only 0 and 1"},
        {[](DirectoryRecord& r) { r.delay = -1; },
         "Picture P2.GIF: delay is -1 seconds, but this program knows 0 to 3600"},
    };
    const Bytes good = read_bytes("SHOW.EXE");
    for (const Case& c : cases) {
        write_bytes("SHOW.EXE", good);
        patch_records("SHOW.EXE", [&](int i, DirectoryRecord& r) {
            if (i == 0) c.change(r);
        });
        int status = -1;
        EXPECT_TRUE(shots("./SHOW.EXE", "a,a", &status).empty()) << c.message;
        EXPECT_EQ(status, 1);
        EXPECT_EQ(last_err, banner() + c.message + "\n");
    }
}

}  // namespace
