// Showing one picture: probe, mode, decode, key.  Decoder failures become
// the program's messages here; bad image data is not one of them, the
// picture stays as far as it was drawn.
#include "packer/present.h"

#include <cstdint>
#include <cstdio>

#include "packer/pack.h"
#include "pc/pc.h"
#include "picture/gif.h"
#include "svga/svga.h"

int16_t show_picture_height = 0;

namespace {

constexpr char SHOW_NOT_GIF[] = "Not a GIF type file!  Corrupted program.";

// The smallest mode tall enough, by the picture's height alone.
struct ModeByHeight {
    int16_t above;  // heights above this one ...
    int16_t mode;   // ... get this mode
};
constexpr ModeByHeight SHOW_MODES_BY_HEIGHT[] = {
    {1024, SVGA_MODE_1280X1024}, {600, SVGA_MODE_1024X768}, {480, SVGA_MODE_800X600},
    {400, SVGA_MODE_640X480},    {200, SVGA_MODE_640X400},
};

void show_report_decode(int16_t result) {
    switch (result) {
    case GIF_ERR_NOT_GIF: pack_fatal(SHOW_NOT_GIF);
    case GIF_ERR_MEMORY: pack_fatal("No memory available to decode GIF!");
    case GIF_ERR_OPEN: {
        char message[SELF_PATH_SIZE + 32];
        std::snprintf(message, sizeof message, "Can't open file %s", self_path);
        pack_fatal(message);
    }
    default: return;  // decoded, or bad data drawn as far as it went
    }
}

// Waits for a key that may end this picture: any key, or only its own
// advance key and the show's stop key.  A picture with a delay advances by
// itself when its time has passed.
uint16_t show_wait_for_key(const DirectoryRecord& record) {
    for (;;) {
        if (record.delay != 0) {
            gif_wait(UINT32_MAX);  // until a key or the delay's end
            if (!dos_key_ready()) return SHOW_TIMED_OUT;
        }
        while (!dos_key_ready()) {
        }
        uint16_t key = dos_key_read();
        if (record.advance_key == 0 || key == record.advance_key || key == trailer.stop_key) return key;
    }
}

// Decodes the picture once from the file start-up opened, so that a
// program moved or deleted during its show still shows.
void show_decode(const DirectoryRecord& record) {
    FILE* stream = dos_duplicate(self_file);
    show_report_decode(stream ? gif_decode_stream(stream, static_cast<uint32_t>(record.position), record.autoscale)
                              : GIF_ERR_OPEN);
}

// The picture drawn over what is on the screen, band after band of
// scattered pixels, decoding it once per band: nothing of the picture is
// kept in memory.  A key cuts the pauses short.
void show_dissolve(const DirectoryRecord& record) {
    gif_animate = 0;
    gif_dissolve_bands = SHOW_DISSOLVE_BANDS;
    for (gif_dissolve_band = 0; gif_dissolve_band < SHOW_DISSOLVE_BANDS; ++gif_dissolve_band) {
        show_decode(record);
        gif_wait(SHOW_DISSOLVE_PAUSE_MS);
    }
    gif_dissolve_bands = 0;
    gif_dissolve_band = 0;
    gif_waited_ms = 0;  // the delay counts from the whole picture
}

// Enters the picture's mode; a dissolving picture keeps the screen of the
// one before when it is in the same mode, so that it dissolves over it.
void show_prepare_screen(const DirectoryRecord& record, int16_t mode) {
    if (!(record.dissolve && graphics_active && svga_current_mode() == mode)) show_enter_mode(mode);
    if (record.fade_in) {
        static const Palette black = {};
        svga_set_palette(black, 0, 256);
    }
}

}  // namespace

void present_init() { show_picture_height = 0; }

int16_t show_choose_mode(int16_t height) {
    for (const ModeByHeight& entry : SHOW_MODES_BY_HEIGHT)
        if (height > entry.above) return entry.mode;
    return SVGA_MODE_320X200;
}

void show_enter_mode(int16_t mode) {
    if (svga_set_mode(mode) == -1) pack_fatal("Can't initialize VGA graphics!");
    graphics_active = 1;
    show_picture_height = static_cast<int16_t>(svga_max_y() + 1);
}

uint16_t show_picture(int16_t index) {
    DirectoryRecord& record = directory[index];
    // A record that places its picture outside the file is a damaged program.
    if (!container_record_fits(record)) pack_fatal(SHOW_NOT_GIF);
    int16_t width = 0;
    // Not checked: a failed probe leaves the height as it was, and the
    // decoder meets the same failure and names it.
    gif_probe_stream(self_file, static_cast<uint32_t>(record.position), &width, &show_picture_height);
    int16_t mode = record.mode != MODE_AUTOMATIC ? record.mode : show_choose_mode(show_picture_height);
    show_prepare_screen(record, mode);
    record.mode = svga_current_mode();
    gif_fade_in = record.fade_in;
    gif_wait_limit_ms = static_cast<uint32_t>(record.delay) * 1000;
    gif_waited_ms = 0;
    if (record.dissolve) show_dissolve(record);
    // A dissolved picture is played from its start once it stands.
    if (!record.dissolve || record.animate) {
        gif_animate = record.animate;
        show_decode(record);
        gif_animate = 0;
    }
    gif_fade_in = 0;
    uint16_t key = show_wait_for_key(record);
    gif_wait_limit_ms = 0;
    if (record.fade_out) svga_fade_palette(gif_palette, false);
    return key;
}
