// Frames of a picture of several images: the graphic control extension
// (transparent colour, disposal, delay) and the looping block, the
// rectangle an image leaves behind and its disposal before the next image,
// and the waits of a played animation.
#include <cstdio>
#include <cstring>

#include "pc/pc.h"
#include "picture/gif.h"

namespace {

constexpr char GIF_NETSCAPE_ID[] = "NETSCAPE2.0";
constexpr char GIF_ANIMEXTS_ID[] = "ANIMEXTS1.0";
constexpr int GIF_APPLICATION_ID_SIZE = 11;
constexpr uint8_t GIF_LOOP_SUB_BLOCK_ID = 1;

// The first sub-block of a graphic control extension: packed fields
// (disposal in bits 2 to 4, transparency flag in bit 0), the delay in
// centiseconds, the transparent colour.
void gif_take_control(const uint8_t* block) {
    gif_disposal = (block[0] >> 2) & 0x07;
    if (gif_disposal > GIF_DISPOSE_PREVIOUS) gif_disposal = GIF_DISPOSE_KEEP;
    gif_delay_cs = static_cast<uint16_t>(block[1] | (block[2] << 8));
    gif_transparent = (block[0] & 0x01) ? block[3] : GIF_NO_TRANSPARENT;
}

bool gif_is_looping_block(const uint8_t* block, int length) {
    return length == GIF_APPLICATION_ID_SIZE && (std::memcmp(block, GIF_NETSCAPE_ID, GIF_APPLICATION_ID_SIZE) == 0 ||
                                                 std::memcmp(block, GIF_ANIMEXTS_ID, GIF_APPLICATION_ID_SIZE) == 0);
}

// Keeps the screen rows of the pending rectangle, when they fit the budget
// and the memory is there; otherwise the rectangle will be kept as drawn.
void gif_keep_rectangle() {
    uint32_t bytes = static_cast<uint32_t>(gif_pending_width) * static_cast<uint32_t>(gif_pending_height);
    if (bytes == 0 || bytes > GIF_SAVE_LIMIT) return;
    gif_saved_rectangle = static_cast<uint8_t*>(dos_alloc(bytes));
    if (!gif_saved_rectangle) return;
    for (int32_t row = 0; row < gif_pending_height; ++row)
        svga_read_row(static_cast<int16_t>(gif_pending_x), static_cast<int16_t>(gif_pending_y + row),
                      static_cast<uint16_t>(gif_pending_width),
                      gif_saved_rectangle + static_cast<uint32_t>(row) * gif_pending_width);
}

// The image's rectangle on the screen, clipped to it.
void gif_note_rectangle() {
    int32_t x0 = gif_image_left, y0 = gif_image_top;
    int32_t x1 = x0 + static_cast<int32_t>(gif_image_width) * gif_scale;
    int32_t y1 = y0 + static_cast<int32_t>(gif_image_height) * gif_scale;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > gif_screen_width) x1 = gif_screen_width;
    if (y1 > gif_screen_height) y1 = gif_screen_height;
    gif_pending_x = x0;
    gif_pending_y = y0;
    gif_pending_width = x1 > x0 ? x1 - x0 : 0;
    gif_pending_height = y1 > y0 ? y1 - y0 : 0;
}

// Does the previous image's disposal.
void gif_dispose() {
    if (gif_pending_disposal == GIF_DISPOSE_BACKGROUND) {
        gif_fill_rectangle(gif_pending_x, gif_pending_y, gif_pending_width, gif_pending_height, 0);
    } else if (gif_pending_disposal == GIF_DISPOSE_PREVIOUS && gif_saved_rectangle) {
        for (int32_t row = 0; row < gif_pending_height; ++row)
            gif_put_row(gif_saved_rectangle + static_cast<uint32_t>(row) * gif_pending_width, gif_pending_width,
                        gif_pending_x, gif_pending_y + row);
    }
    gif_release_frames();
}

}  // namespace

bool gif_read_extension() {
    int label = std::getc(gif_stream);
    uint8_t block[256];
    bool looping = false;
    for (int index = 0;; ++index) {
        int length = std::getc(gif_stream);
        if (length == EOF) return false;
        if (length == 0) return true;
        if (std::fread(block, 1, static_cast<size_t>(length), gif_stream) != static_cast<size_t>(length)) return false;
        if (index == 0 && label == GIF_CONTROL_LABEL && length >= 4) gif_take_control(block);
        if (index == 0 && label == GIF_APPLICATION_LABEL) looping = gif_is_looping_block(block, length);
        if (index > 0 && looping && length >= 3 && block[0] == GIF_LOOP_SUB_BLOCK_ID)
            gif_loops = static_cast<uint16_t>(block[1] | (block[2] << 8));
    }
}

void gif_begin_frame() {
    gif_dispose();
    gif_note_rectangle();
    gif_pending_disposal = gif_disposal;
    if (gif_disposal == GIF_DISPOSE_PREVIOUS) gif_keep_rectangle();
    gif_row_transparent = gif_transparent;
}

void gif_end_frame() {
    gif_row_transparent = GIF_NO_TRANSPARENT;
    gif_transparent = GIF_NO_TRANSPARENT;
    gif_disposal = GIF_DISPOSE_NONE;
    gif_delay_cs = 0;
}

void gif_release_frames() {
    dos_free(gif_saved_rectangle);
    gif_saved_rectangle = nullptr;
    gif_pending_disposal = GIF_DISPOSE_NONE;
}

bool gif_wait_over() {
    if (dos_key_ready()) return true;
    return gif_wait_limit_ms != 0 && gif_waited_ms >= gif_wait_limit_ms;
}

bool gif_wait(uint32_t milliseconds) {
    for (uint32_t waited = 0; waited < milliseconds; waited += GIF_WAIT_STEP_MS) {
        if (gif_wait_over()) return false;
        dos_pause_ms(GIF_WAIT_STEP_MS);
        gif_waited_ms += GIF_WAIT_STEP_MS;
    }
    return !gif_wait_over();
}

uint16_t gif_band_of(int32_t x, int32_t y) {
    uint32_t h = static_cast<uint32_t>(y) * 2048u + static_cast<uint32_t>(x);
    h *= 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return static_cast<uint16_t>(h % gif_dissolve_bands);
}
