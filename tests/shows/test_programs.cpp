// The built show programs, run headless as a user would run them, with
// timed snapshots and a recording of their sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fm/wav_reader.h"
#include "run_program.h"
#include "scratch_folder.h"
#include "snapshot_png.h"
#include "shows/show_data.h"

namespace {

// Show programs are looked up under the build folder's shows folder, which falls back to "." when
// KELVOR_BIN is unset.
std::string program_path(const char* name) { return test_build_dir() + "/shows/" + name; }

// The fade-in step (0-99) whose palette shows every pixel of the snapshot
// exactly, or -1.
int fade_step_shown(const Snapshot& shot, const uint8_t* picture, const uint8_t* palette) {
    // Steps are tried upward and the first match wins; each expected byte is the palette byte
    // scaled by step/100 with truncation, so byte 63 at step 50 gives 31.
    for (int step = 0; step < 100; ++step) {
        // A snapshot that is not 320x200 fails every step, so the result is -1.
        bool all = shot.width == 320 && shot.height == 200;
        for (uint32_t i = 0; all && i < 64000; ++i)
            for (int k = 0; k < 3 && all; ++k)
                all = shot.rgb[i * 3 + k] == dac_shown(static_cast<uint8_t>(palette[picture[i] * 3 + k] * step / 100));
        if (all) return step;
    }
    return -1;
}

struct PictureShow {
    const char* name;
    const uint8_t* picture;
    const uint8_t* palette;
};

TEST(ShowPrograms, PictureShowsFadeInTheirPictureAndEndOnAKey) {
    const PictureShow shows[] = {{"picshow1", picshow1_picture, picshow1_palette},
                                 {"picshow2", picshow2_picture, picshow2_palette},
                                 {"cycleshow", cycleshow_picture, cycleshow_palette}};
    for (const PictureShow& show : shows) {
        SCOPED_TRACE(show.name);
        // A fresh folder for each show keeps 001.png and 002.png as that show's first and second
        // shots.
        ScratchFolder folder("kelvor_shows");
        // 0.71 s: the fade-in under way; 1.51 s: done, and cycleshow still in
        // the pause before its first pass; then a key.  (Off the 70 Hz grid,
        // so that no shot falls inside an upload.)
        ProgramResult r = run_program({program_path(show.name)},
                                      {"DOSPC_KEYS=710ms:shot,800ms:shot,1s:x", "DOSPC_SNAPSHOTS=" + folder.str()});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "\nAdlib Compatible.\n\n");
        Snapshot during = read_snapshot(folder.str() + "/001.png");
        Snapshot done = read_snapshot(folder.str() + "/002.png");
        ASSERT_GT(during.width, 0);
        ASSERT_GT(done.width, 0);
        // At 70 uploads a second, 0.71 s is about 50 refreshes; the 40-55 window leaves room for
        // what runs before the first fade upload.
        int step = fade_step_shown(during, show.picture, show.palette);
        EXPECT_GE(step, 40);
        EXPECT_LE(step, 55);
        // Step 99 is the fade's last upload, so a finished fade matches 99 and no higher.
        EXPECT_EQ(fade_step_shown(done, show.picture, show.palette), 99);
    }
}

// The standard colours of the text modes, by attribute colour 0-15.
void text_colour(int colour, uint8_t rgb[3]) {
    // Attribute colours map to DAC entries of the standard text palette: bits 2, 1 and 0 add 42 to
    // red, green and blue, and bits 5, 4 and 3 add 21. Entry 20 gives (42, 21, 0); entry 59 gives
    // (21, 63, 63).
    static const int DAC_ENTRY[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    int i = DAC_ENTRY[colour];
    rgb[0] = dac_shown(static_cast<uint8_t>(42 * ((i >> 2) & 1) + 21 * ((i >> 5) & 1)));
    rgb[1] = dac_shown(static_cast<uint8_t>(42 * ((i >> 1) & 1) + 21 * ((i >> 4) & 1)));
    rgb[2] = dac_shown(static_cast<uint8_t>(42 * (i & 1) + 21 * ((i >> 3) & 1)));
}

TEST(ShowPrograms, TextshowShowsItsTextInItsColoursAndEndsOnAKey) {
    ScratchFolder folder("kelvor_shows");
    ProgramResult r =
        run_program({program_path("textshow")}, {"DOSPC_KEYS=8ms:shot,2s:x", "DOSPC_SNAPSHOTS=" + folder.str()});
    EXPECT_EQ(r.status, 0) << r.err;
    Snapshot shot = read_snapshot(folder.str() + "/001.png");
    ASSERT_GT(shot.width, 0);
    // 400 lines hold 25 text rows, which is why each cell is 16 lines high.
    ASSERT_EQ(shot.height, 400);
    // Only the first 8 pixel columns of each cell are checked, whatever cell width the snapshot's
    // width gives.
    const uint32_t cell_width = shot.width / 80, cell_height = 16;
    int full_blocks = 0;
    for (uint32_t row = 0; row < 25; ++row)
        for (uint32_t col = 0; col < 80; ++col) {
            uint8_t ch = textshow_screen[(row * 80 + col) * 2], attribute = textshow_screen[(row * 80 + col) * 2 + 1];
            uint8_t fg[3], bg[3];
            text_colour(attribute & 0x0F, fg);
            // Bits 4-6 of the attribute give the background; bit 7 is ignored here.
            text_colour((attribute >> 4) & 0x07, bg);
            for (uint32_t y = 0; y < cell_height; ++y)
                for (uint32_t x = 0; x < 8; ++x) {
                    const uint8_t* p = shot.at(col * cell_width + x, row * cell_height + y);
                    bool is_fg = std::equal(p, p + 3, fg), is_bg = std::equal(p, p + 3, bg);
                    ASSERT_TRUE(is_fg || is_bg) << "row " << row << " column " << col;
                    // A space must be pure background and a 0xDB block pure foreground; any other
                    // character may mix the two.
                    if (ch == ' ') {
                        ASSERT_TRUE(is_bg) << "row " << row << " column " << col;
                    }
                    if (ch == 0xDB) {
                        ASSERT_TRUE(is_fg) << "row " << row << " column " << col;
                    }
                }
            full_blocks += ch == 0xDB;
        }
    // More than 100 full blocks shows that the check compared real text rather than an almost
    // blank screen.
    EXPECT_GT(full_blocks, 100);
}

TEST(ShowPrograms, WithoutMemoryAShowSaysSoAndEnds) {
    // One kilobyte is too little for the palette buffers; the queued key would end the show if it
    // ran anyway.
    ProgramResult r = run_program({program_path("cycleshow")}, {"DOSPC_MEMORY_KB=1", "DOSPC_KEYS=x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Not enough memory for the palette buffers.\n");
}

// Each show's first 30 seconds: notes all the way, and no sample clipped.
TEST(ShowPrograms, FirstThirtySecondsOfEachSongSoundThroughout) {
    for (const char* name : {"picshow1", "picshow2", "cycleshow", "textshow"}) {
        SCOPED_TRACE(name);
        ScratchFolder folder("kelvor_shows");
        std::string wav_path = folder.str() + "/song.wav";
        ProgramResult r = run_program({program_path(name)}, {"DOSPC_KEYS=30s:x", "DOSPC_SOUND=" + wav_path});
        EXPECT_EQ(r.status, 0) << r.err;
        WavRecording wav;
        ASSERT_TRUE(wav_read(wav_path, wav));
        // The recording may fall up to a tenth of a second short of 30 seconds.
        ASSERT_GE(wav.samples.size(), 30u * wav.rate - wav.rate / 10);
        const size_t window = wav.rate / 4;
        int quiet_run = 0, longest_quiet = 0;
        for (size_t start = 0; start + window <= 30u * wav.rate; start += window) {
            double sum = 0, squares = 0;
            for (size_t i = start; i < start + window; ++i) {
                sum += wav.samples[i];
                squares += double(wav.samples[i]) * wav.samples[i];
                // The extreme 16-bit values count as clipped, so a sample at full scale fails.
                ASSERT_GT(wav.samples[i], -32768) << "clipped at sample " << i;
                ASSERT_LT(wav.samples[i], 32767) << "clipped at sample " << i;
            }
            double mean = sum / window;
            // Subtracting the mean's square leaves the standard deviation, so a steady offset does
            // not count as sound.
            double level = std::sqrt(squares / window - mean * mean);  // without the constant part
            // quiet_run counts consecutive quarter-second windows below 150 and resets on any
            // louder window.
            quiet_run = level < 150 ? quiet_run + 1 : 0;
            longest_quiet = std::max(longest_quiet, quiet_run);
        }
        // No quarter-second stretch stands silent after the first one (the song
        // starts a few milliseconds in) and no run of them.
        EXPECT_LE(longest_quiet, 1);
    }
}

}  // namespace
