// The container as written and as read: the worked example byte by byte,
// the packager's own file, and viewers whose trailer or records were
// damaged on disk.
#include <sys/stat.h>

#include "packer_test.h"

namespace {

// umask can only be read by setting it, so it is set to 0 and the old mask put back at once.
mode_t current_umask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

TEST_F(PackerTest, WorkedExampleOnePictureByteByByte) {
    // 300x180 fits inside a 320x200 screen, so the viewer shows it without scaling.
    Bytes gif = pattern_gif(300, 180);
    write_bytes("picture.gif", gif);
    Bytes packager = read_bytes(kelvor_path());
    // The part of the packager copied into every written program, before the picture.
    const size_t stub = packager_stub_size(packager);

    ProgramResult r = kelvor({"picture.gif"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    Bytes written = read_bytes("PICTURE.EXE");
    // The expected size: stub, then the GIF unchanged, then one record and the trailer.
    const size_t length = stub + gif.size() + RECORD_SIZE + TRAILER_SIZE;
    EXPECT_EQ(written.size(), length);
    EXPECT_EQ(r.out, banner() + " Input: PICTURE.GIF, length " + std::to_string(gif.size()) +
                         "\n\nOutput: PICTURE.EXE, length " + std::to_string(length) + "\n");

    // The stub is the packager's program image, then the picture unchanged.
    ASSERT_GE(written.size(), length);
    EXPECT_TRUE(std::equal(packager.begin(), packager.begin() + long(stub), written.begin()));
    EXPECT_TRUE(std::equal(gif.begin(), gif.end(), written.begin() + long(stub)));

    // The record: name, length, automatic mode; everything else as the
    // packager's own record held it, its load-time position included.
    DirectoryRecord expected{};
    // expected is zero-initialised, so every byte of the name field past the name compares as
    // zero.
    std::strcpy(expected.name, "PICTURE.GIF");
    expected.length = static_cast<int32_t>(gif.size());
    expected.mode = MODE_AUTOMATIC;
    // Where the packager's own picture began in its file (after the web
    // page KELVOR carries); readers compute the position anew.
    expected.position = static_cast<int32_t>(packager.size() - PACKAGER_TAIL_LENGTH);
    // The record ends where the 16-byte trailer begins, 262 bytes from the end of the file.
    EXPECT_EQ(std::memcmp(written.data() + length - 262, &expected, RECORD_SIZE), 0);
    // Trailer bytes in order: cycle 0, count 1, stop key 0, a zero field, then the eight-byte
    // magic.
    const uint8_t trailer_bytes[16] = {0, 0, 1, 0, 0, 0, 0, 0, 'K', 'E', 'L', 'V', 'O', 'R', '3', 0};
    EXPECT_EQ(std::memcmp(written.data() + length - 16, trailer_bytes, 16), 0);

    // A program that runs where it was written.
    auto exec_bits = static_cast<mode_t>(fs::status("PICTURE.EXE").permissions() & fs::perms::all) & 0111;
    EXPECT_EQ(exec_bits, 0111 & ~current_umask());

    fs::create_directories("shots");
    ProgramResult shown = run("./PICTURE.EXE", {}, {"DOSPC_KEYS=x", "DOSPC_SNAPSHOTS=shots"});
    EXPECT_EQ(shown.status, 0) << shown.out << shown.err;
    // A viewer that shows its picture and ends on a key writes nothing on standard output.
    EXPECT_EQ(shown.out, "");
    expect_snapshot_shows("shots/001.png", gif);  // 300x180 centred in 320x200
    // One key ends the viewer, so exactly one snapshot is taken.
    EXPECT_FALSE(fs::exists("shots/002.png"));
}

TEST_F(PackerTest, PackagerWithoutArgumentsShowsItsPictureThenTheUsage) {
    fs::create_directories("shots");
    // With no arguments the packager first shows its own picture and waits for the space key, then
    // refuses.
    ProgramResult r = kelvor({}, {"DOSPC_KEYS=space", "DOSPC_SNAPSHOTS=shots"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, banner() + "Nothing to pack: name a GIF picture, or a list file after @\n" + PACK_USAGE + "\n");
    Bytes builtin = read_bytes(test_build_dir() + "/packer/MORVANTE.GIF");
    ASSERT_FALSE(builtin.empty());
    // The built-in picture is shown on a 320-wide screen.
    EXPECT_EQ(read_snapshot("shots/001.png").width, 320);
    expect_snapshot_shows("shots/001.png", builtin);
    // KELVOR's tail is that picture, its record and the trailer.
    Bytes packager = read_bytes(kelvor_path());
    // The packager's tail: the built-in picture's bytes, its record and the trailer.
    const size_t tail = builtin.size() + RECORD_SIZE + TRAILER_SIZE;
    ASSERT_GT(packager.size(), tail);
    // The built-in picture's bytes sit directly before its record and the trailer at the
    // packager's end.
    EXPECT_TRUE(std::equal(builtin.begin(), builtin.end(), packager.end() - static_cast<ptrdiff_t>(tail)));
    ContainerBytes c = read_container(packager);
    // The record stores the name MORVANTE.QLX, not the name of the GIF file it was built from.
    EXPECT_EQ(std::string(c.records.at(0).name), "MORVANTE.QLX");
    EXPECT_EQ(+c.records[0].length, static_cast<int32_t>(builtin.size()));
    EXPECT_EQ(+c.trailer.count, 1);
}

// A one-picture viewer to damage.
Bytes viewer_of(const Bytes& gif) {
    write_bytes("v.gif", gif);
    run_program({kelvor_path(), "v.gif", "V.EXE"});
    Bytes viewer = read_bytes("V.EXE");
    fs::remove("V.EXE");
    return viewer;
}

// Write native-order 16- and 32-bit values at a byte offset, to damage one field of a trailer or
// record.
void poke16(Bytes& file, size_t at, int16_t v) { std::memcpy(&file[at], &v, 2); }
void poke32(Bytes& file, size_t at, int32_t v) { std::memcpy(&file[at], &v, 4); }

// Offsets used below: the trailer's cycle at end-16, its count at end-14 and its magic from end-8;
// the record's length at record+70 and its stored position at record+90.
TEST_F(PackerTest, DamagedViewersStopWithTheirMessages) {
    const Bytes good = viewer_of(flat_gif(32, 20, 0, 120, 0));
    // The record starts 262 bytes from the end, where it sits before the trailer.
    const size_t end = good.size(), record = end - 262;
    struct Case {
        std::string what;
        void (*damage)(Bytes&, size_t record, size_t end);
        int status;
        std::string out;
    } cases[] = {
        {"lower-case magic", [](Bytes& f, size_t, size_t e) { std::memcpy(&f[e - 8], "kelvor3", 7); }, 1,
         banner() + "Corrupt EXE file!\n"},
        {"eighth magic byte", [](Bytes& f, size_t, size_t e) { f[e - 1] = 'X'; }, 0, ""},
        {"count 0", [](Bytes& f, size_t, size_t e) { poke16(f, e - 14, 0); }, 1, banner() + "Out of memory!\n"},
        {"count -1", [](Bytes& f, size_t, size_t e) { poke16(f, e - 14, -1); }, 1, banner() + "Out of memory!\n"},
        {"length past the start", [](Bytes& f, size_t r, size_t) { poke32(f, r + 70, 0x7FFFFFF0); }, 1,
         banner() + "Not a GIF type file!  Corrupted program.\n"},
        {"negative length", [](Bytes& f, size_t r, size_t) { poke32(f, r + 70, -5000); }, 1,
         banner() + "Not a GIF type file!  Corrupted program.\n"},
        {"length into the stub", [](Bytes& f, size_t r, size_t) { poke32(f, r + 70, 100000); }, 1,
         banner() + "Not a GIF type file!  Corrupted program.\n"},
        {"stored position ignored", [](Bytes& f, size_t r, size_t) { poke32(f, r + 90, -77); }, 0, ""},
        {"cycle 4", [](Bytes& f, size_t, size_t e) { poke16(f, e - 16, 4); }, 1, banner() + "Invalid cycle value!\n"},
    };
    // Every case damages a fresh copy of the good viewer, so no damage carries into the next case.
    for (const Case& c : cases) {
        Bytes damaged = good;
        c.damage(damaged, record, end);
        write_bytes("D.EXE", damaged);
        // write_bytes sets no execute bits, so the owner is given full rights before the copy is
        // run.
        fs::permissions("D.EXE", fs::perms::owner_all);
        ProgramResult r = run("./D.EXE", {}, {"DOSPC_KEYS=x"});
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        EXPECT_EQ(r.err, c.out) << c.what;
    }
}

// Pictures 1 to 7 in one container by hand: the viewer reads only the
// five records nearest the trailer.
TEST_F(PackerTest, CountAboveFiveReadsTheFiveNearestTheTrailer) {
    Bytes packager = read_bytes(kelvor_path());
    // The packager less its own picture, record and trailer, the stub the seven pictures follow.
    Bytes file(packager.begin(), packager.end() - PACKAGER_TAIL_LENGTH);
    for (int n = 1; n <= 7; ++n) {
        // Picture n has red 30*n, so a snapshot's red value shows which picture is on screen; for
        // example picture 3 has red 90.
        Bytes gif = flat_gif(32, 20, static_cast<uint8_t>(30 * n), 0, 0);
        file.insert(file.end(), gif.begin(), gif.end());
        DirectoryRecord record{};
        std::snprintf(record.name, sizeof record.name, "P%d.GIF", n);
        record.length = static_cast<int32_t>(gif.size());
        record.mode = MODE_AUTOMATIC;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        file.insert(file.end(), bytes, bytes + RECORD_SIZE);
    }
    // Count 7 in the trailer with the Escape key as stop key and cycle 0.
    Trailer trailer{0, 7, ASCII_ESC, 0, "KELVOR3"};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&trailer);
    file.insert(file.end(), bytes, bytes + TRAILER_SIZE);
    write_bytes("SEVEN.EXE", file);
    fs::permissions("SEVEN.EXE", fs::perms::owner_all);
    fs::create_directories("shots");
    // Five paced keys, each waiting until the viewer waits, give one snapshot per picture shown.
    ProgramResult r = run("./SEVEN.EXE", {}, {"DOSPC_KEYS=" + paced_keys("a,a,a,a,a"), "DOSPC_SNAPSHOTS=shots"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (int shot = 1; shot <= 5; ++shot) {
        Snapshot s = read_snapshot("shots/00" + std::to_string(shot) + ".png");
        ASSERT_GT(s.width, 0);
        // Snapshot k shows picture k+2: the viewer shows pictures 3 to 7, the five nearest the
        // trailer, so the first snapshot has the red of 90.
        EXPECT_EQ(s.at(160, 100)[0], shown(static_cast<uint8_t>(30 * (shot + 2)))) << shot;
    }
}

TEST_F(PackerTest, ViewerWhoseLastPictureIsTheBuiltInOneRunsAsThePackager) {
    // The built-in picture copied under its record name, so the list can name it as the last
    // picture.
    fs::copy_file(test_build_dir() + "/packer/MORVANTE.GIF", "MORVANTE.QLX");
    write_bytes("p1.gif", flat_gif(16, 16, 1, 2, 3));
    write_text("show", "p1\nMORVANTE.QLX\n");
    ASSERT_EQ(kelvor({"@show"}).status, 0);
    // After showing its pictures, the written program refuses with the packager's own message and
    // usage.
    ProgramResult r = run("./SHOW.EXE", {}, {"DOSPC_KEYS=a"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, banner() + "Nothing to pack: name a GIF picture, or a list file after @\n" + PACK_USAGE + "\n");
}

TEST_F(PackerTest, ViewerOptionsLine) {
    write_bytes("p1.gif", flat_gif(16, 16, 1, 2, 3));
    write_bytes("p2.gif", flat_gif(16, 16, 3, 2, 1));
    write_text("show", "p1\np2\n");
    // P1.EXE holds one picture and SHOW.EXE two, so each shows its own options line.
    ASSERT_EQ(kelvor({"p1"}).status, 0);
    ASSERT_EQ(kelvor({"@show"}).status, 0);
    // The refusal text for any word that is not an option.
    const std::string names = ": this program takes no file names, only options";
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string cause;  // "" for "?", which stops with the options line alone
        std::string options;
    } cases[] = {
        {"./P1.EXE", {"x"}, "x" + names, PACK_OPTIONS_ONE},
        {"./P1.EXE", {"?"}, "", PACK_OPTIONS_ONE},
        {"./P1.EXE",
         {"/bounce"},
         "Unknown option /bounce: expected /mode=m, /autoscale, /cycle=n or /stopkey=k",
         PACK_OPTIONS_ONE},
        {"./P1.EXE", {"/mode=1", "x"}, "x" + names, PACK_OPTIONS_ONE},
        {"./P1.EXE", {"/mode=7"}, "Option /mode=7: expected a number from 0 to 5 after /mode=", PACK_OPTIONS_ONE},
        {"./SHOW.EXE", {"x"}, "x" + names, PACK_OPTIONS_MANY},
        {"./SHOW.EXE", {"?"}, "", PACK_OPTIONS_MANY},
        {"./SHOW.EXE", {"@show"}, "@show" + names, PACK_OPTIONS_MANY},
        {"./P1.EXE",
         {"/cycle=0", "/cycle=0", "/cycle=0", "/cycle=0", "/cycle=0", "/cycle=0", "/cycle=0"},
         "Too many arguments: 7 given, at most 6",
         PACK_OPTIONS_ONE},
    };
    for (const Case& c : cases) {
        // Keys are given in case a viewer waits for them; every case ends with status 1 and
        // nothing on standard output.
        ProgramResult r = run(c.program, c.args, {"DOSPC_KEYS=a,a"});
        // A "?" case adds no cause line, so standard error is just the banner and the options
        // line.
        const std::string cause_line = c.cause.empty() ? "" : c.cause + "\n";
        EXPECT_EQ(r.status, 1) << c.program << " " << c.args[0];
        EXPECT_EQ(r.err, banner() + cause_line + c.options + "\n") << c.program << " " << c.args[0];
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
