// The decoder's module state and constant tables.
#include <cstring>

#include "picture/gif.h"

// Indexed by the colour resolution field; each entry is mask, multiplier and shift, giving ((byte
// & mask) * multiplier) >> shift. For example, with 2 bits the byte 0x40 becomes (64 * 21) >> 6 =
// 21.
const GifDacConversion GIF_DAC_CONVERSION[8] = {
    {0x80, 63, 7},  // 1 bit per primary: 0, 63
    {0xC0, 21, 6},  // 2 bits: 0, 21, 42, 63
    {0xE0, 9, 5},   // 3 bits: steps of 9
    {0xF0, 17, 6},  // 4 bits: 16 values
    {0xF8, 33, 7},  // 5 bits: 32 values
    {0xFC, 1, 2},   // 6 bits and more: the top six bits
    {0xFC, 1, 2},  {0xFC, 1, 2},
};

// Per interlace pass: first row, row step, and how many rows a row of the program's first image
// fills ahead.
const uint8_t GIF_INTERLACE_START[4] = {0, 4, 2, 1};
const uint8_t GIF_INTERLACE_STEP[4] = {8, 8, 4, 2};
const uint8_t GIF_INTERLACE_FILL[4] = {8, 4, 2, 1};

FILE* gif_stream;
int16_t gif_screen_width;
int16_t gif_screen_height;
int16_t gif_scale;
int32_t gif_origin_x;
int32_t gif_origin_y;
Palette gif_palette;
uint16_t gif_interlaced;
int32_t gif_image_left;
int32_t gif_image_top;
uint16_t gif_image_width;
uint16_t gif_image_height;

GifLzwEntry* gif_table;

uint16_t gif_code_size;
uint16_t gif_next_code;
uint16_t gif_code_limit;
uint64_t gif_bit_buffer;
uint16_t gif_bit_count;
GifLzwResult gif_lzw_result;

// The extra GIF_TAIL_BYTES take the bytes gif_expand may write past the end of a string.
uint8_t gif_line[GIF_LINE_SIZE + GIF_TAIL_BYTES];
uint16_t gif_line_fill;
uint16_t gif_row_left;
int32_t gif_row;
uint16_t gif_pass;
// Set by gif_init and cleared once an image decodes without error, so only the first image fills
// interlaced rows ahead.
uint16_t gif_first_image;
uint16_t gif_line_skip;
uint16_t gif_line_keep;
uint16_t gif_line_plain;

int16_t gif_transparent;
uint16_t gif_disposal;
uint16_t gif_delay_cs;
uint16_t gif_pending_disposal;
// The previous image's clipped rectangle; gif_begin_frame disposes of it before noting the next
// one.
int32_t gif_pending_x, gif_pending_y, gif_pending_width, gif_pending_height;
uint8_t* gif_saved_rectangle;
int16_t gif_row_transparent;
uint16_t gif_loops;
Palette gif_global_palette;
uint16_t gif_global_entries;
uint16_t gif_local_loaded;

uint16_t gif_animate;
uint16_t gif_fade_in;
uint16_t gif_dissolve_band;
// 0 turns dissolving off; otherwise gif_band_of maps each pixel to one of this many bands.
uint16_t gif_dissolve_bands;
// 0 means no time limit in gif_wait_over.
uint32_t gif_wait_limit_ms;
uint32_t gif_waited_ms;

void gif_init() {
    gif_transparent = GIF_NO_TRANSPARENT;
    gif_disposal = GIF_DISPOSE_NONE;
    gif_delay_cs = 0;
    gif_pending_disposal = GIF_DISPOSE_NONE;
    gif_pending_x = gif_pending_y = gif_pending_width = gif_pending_height = 0;
    gif_saved_rectangle = nullptr;
    gif_row_transparent = GIF_NO_TRANSPARENT;
    gif_loops = 0;
    std::memset(gif_global_palette, 0, sizeof gif_global_palette);
    gif_global_entries = 0;
    gif_local_loaded = 0;
    gif_animate = 0;
    gif_fade_in = 0;
    gif_dissolve_band = 0;
    gif_dissolve_bands = 0;
    gif_wait_limit_ms = 0;
    gif_waited_ms = 0;
    gif_stream = nullptr;
    gif_screen_width = 0;
    gif_screen_height = 0;
    // The scale starts at 1, not 0, as gif_begin_image divides by it.
    gif_scale = 1;
    gif_origin_x = 0;
    gif_origin_y = 0;
    std::memset(gif_palette, 0, sizeof gif_palette);
    gif_interlaced = 0;
    gif_image_left = 0;
    gif_image_top = 0;
    gif_image_width = 0;
    gif_image_height = 0;
    gif_table = nullptr;
    gif_code_size = 0;
    gif_next_code = 0;
    gif_code_limit = 0;
    gif_bit_buffer = 0;
    gif_bit_count = 0;
    gif_lzw_result = GIF_LZW_OK;
    std::memset(gif_line, 0, sizeof gif_line);
    gif_line_fill = 0;
    gif_row_left = 0;
    gif_row = 0;
    gif_pass = 0;
    gif_first_image = 1;
    gif_line_skip = 0;
    gif_line_keep = 0;
    gif_line_plain = 0;
}
