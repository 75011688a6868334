#include "shows/show.h"

#include <cstring>

#include "music/cmf.h"
#include "music/fm.h"
#include "pc/pc.h"
#include "shows/effects.h"
#include "shows/palette.h"

ShowKind show_kind = SHOW_PICTURE;
uint8_t* show_buffer = nullptr;

namespace {

InterruptHandler show_old_break = nullptr;

void show_set_mode(uint16_t mode) {
    BiosRegs regs{};
    regs.ax = mode;
    bios_video(regs);
}

// The shut-down in the show's own order: the picture shows return to text
// mode and then stop the music, textshow the other way round.
void show_stop() {
    if (show_kind == SHOW_PICTURE) {
        show_set_mode(SHOW_MODE_TEXT);
        cmf_shutdown();
    } else {
        cmf_shutdown();
        show_set_mode(SHOW_MODE_TEXT);
    }
    int_set_vector(INT_BREAK, show_old_break);
    shows_release();
}

// A break (Ctrl+Break, Ctrl+C, the window closed) ends the show as a key
// would, music stopped and text mode back, with its own status.
void show_break() {
    show_stop();
    dos_exit(DOS_EXIT_BREAK);
}

// Start-up, the same in every show.  Every buffer the show will use is
// allocated before anything of the machine is touched, so that running out
// of memory leaves the machine as it was.
void show_begin(const ShowData& data, ShowKind kind) {
    show_kind = kind;
    show_buffer = static_cast<uint8_t*>(dos_alloc(PALETTE_BYTES));
    bool reserved = show_buffer && (kind == SHOW_TEXT || (palette_reserve_fade() && effect_reserve_pulse()));
    if (!reserved) {
        shows_release();
        dos_print("Not enough memory for the palette buffers.\n");
        dos_exit(SHOW_EXIT_NO_MEMORY);
    }
    show_old_break = int_get_vector(INT_BREAK);
    int_set_vector(INT_BREAK, show_break);
    cmf_timer_install();
    fm_probe();
    fm_init();
    // A refused song only leaves the show silent.
    cmf_start(data.song, data.song_size);
}

// The picture shows' screen: black palette, the picture, the fade-in.
void show_picture_screen(const ShowData& data) {
    show_set_mode(SHOW_MODE_GRAPHICS);
    std::memcpy(show_buffer, data.palette, PALETTE_BYTES);
    std::memset(data.palette, 0, PALETTE_BYTES);
    palette_upload(0, 255, data.palette);
    mem_write_block(MEM_GRAPHICS_SEGMENT, 0, data.picture, SHOW_PICTURE_BYTES);
    palette_fade_in(show_buffer);
}

}  // namespace

void shows_init() {
    show_kind = SHOW_PICTURE;
    show_buffer = nullptr;
    show_old_break = nullptr;
    palette_fade_buffer = nullptr;
    effects_init();
}

void shows_release() {
    dos_free(show_buffer);
    dos_free(palette_fade_buffer);
    dos_free(effect_pulse_palette);
    show_buffer = nullptr;
    palette_fade_buffer = nullptr;
    effect_pulse_palette = nullptr;
    effect_work_palette = nullptr;
}

int picshow_run(const ShowData& data) {
    show_begin(data, SHOW_PICTURE);
    show_picture_screen(data);
    dos_key_read();
    show_stop();
    return 0;
}

int cycleshow_run(const ShowData& data) {
    show_begin(data, SHOW_PICTURE);
    show_picture_screen(data);
    // The key is tested before each pass and inside the pulses, never read.
    while (!dos_key_ready()) cycleshow_pass(show_buffer);
    show_stop();
    return 0;
}

int textshow_run(const ShowData& data) {
    show_begin(data, SHOW_TEXT);
    effect_work_palette = show_buffer;
    show_set_mode(SHOW_MODE_TEXT);
    mem_write_block(MEM_TEXT_SEGMENT, 0, data.text_screen, SHOW_TEXT_SCREEN_BYTES);
    while (!dos_key_ready()) textshow_pass(data.palette);
    show_stop();
    return 0;
}
