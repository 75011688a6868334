// The GIF stream reader: opens the file at the picture's position, reads the
// header, the logical screen descriptor and the colour tables, places the
// picture on the screen and walks the blocks, handing each image's pixel
// data to the LZW decoder.
#include <cstdio>
#include <cstring>

#include "pc/pc.h"
#include "picture/gif.h"

namespace {

// One byte of the stream; at the end of the file it reads as 0xFF.
uint8_t gif_read_byte() { return static_cast<uint8_t>(std::getc(gif_stream)); }

void gif_skip_bytes(uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) std::getc(gif_stream);
}

// Moves to the picture's first byte.  A position past the end of the file
// simply reads as the end of the file.
void gif_seek(uint32_t position) { std::fseek(gif_stream, static_cast<long>(position), SEEK_SET); }

// The signature, compared one byte at a time up to the first mismatch.
bool gif_signature_ok() { return gif_expect_byte('G') == 0 && gif_expect_byte('I') == 0 && gif_expect_byte('F') == 0; }

// The global colour table loaded again after an image that had its own.
void gif_restore_global_table() {
    if (!gif_local_loaded) return;
    std::memcpy(gif_palette, gif_global_palette, sizeof gif_palette);
    gif_load_palette(gif_global_entries);
    gif_local_loaded = 0;
}

// Reads one image descriptor and its colour table (its own, or the global
// one again after an image that had its own), then draws the image as a
// frame.  GIF_OK or GIF_ERR_DATA.
int16_t gif_read_image(uint16_t resolution) {
    uint16_t left = gif_read_word();
    uint16_t top = gif_read_word();
    gif_image_width = gif_read_word();
    gif_image_height = gif_read_word();
    gif_image_left = gif_origin_x + static_cast<int32_t>(left) * gif_scale;
    gif_image_top = gif_origin_y + static_cast<int32_t>(top) * gif_scale;
    uint8_t packed = gif_read_byte();
    gif_interlaced = (packed & 0x40) ? 1 : 0;
    if (packed & 0x80) {
        gif_read_colour_table(packed & 0x07, resolution, false);
        gif_local_loaded = 1;
    } else {
        gif_restore_global_table();
    }
    uint8_t min_code_size = gif_read_byte();
    gif_begin_frame();
    GifLzwResult result = gif_lzw_decode(min_code_size);
    gif_end_frame();
    if (result != GIF_LZW_OK) return GIF_ERR_DATA;
    gif_first_image = 0;
    return GIF_OK;
}

// After an image: the held palette faded in once the first image is drawn,
// and the image's delay when playing.  False when a key or the time limit
// ends the playing.
bool gif_after_image(uint16_t delay_cs) {
    if (gif_fade_in) {
        gif_fade_in = 0;
        svga_fade_palette(gif_palette, true);
    }
    if (!gif_animate) return true;
    uint32_t delay = delay_cs <= 1 ? GIF_SHORTEST_DELAY_CS : delay_cs;
    return gif_wait(delay * 10);
}

// Back to the first block for another round of the animation: the picture
// area cleared, as each round starts from an empty picture, and the global
// colour table loaded again.
void gif_restart(uint32_t first_block, uint16_t width, uint16_t height) {
    gif_release_frames();
    gif_fill_rectangle(gif_origin_x, gif_origin_y, static_cast<int32_t>(width) * gif_scale,
                       static_cast<int32_t>(height) * gif_scale, 0);
    gif_restore_global_table();
    gif_seek(first_block);
}

// True when a played animation goes round again: more than one image, and
// rounds left by its loop count (none given or 0: for ever).
bool gif_plays_again(uint32_t images, uint32_t rounds) {
    if (!gif_animate || images < 2 || gif_wait_over()) return false;
    return gif_loops == 0 || rounds <= gif_loops;
}

// Walks the blocks after the logical screen until the trailer, the end of
// the file or an error; when playing, round after round as the loop count
// says, until a key or the time limit.
int16_t gif_walk_blocks(uint16_t resolution, uint16_t width, uint16_t height) {
    uint32_t first_block = static_cast<uint32_t>(std::ftell(gif_stream));
    uint32_t images = 0;
    uint32_t rounds = 1;
    for (;;) {
        int introducer = std::getc(gif_stream);
        switch (introducer) {
        case GIF_IMAGE_INTRODUCER: {
            uint16_t delay_cs = gif_delay_cs;
            if (gif_read_image(resolution) != GIF_OK) return GIF_ERR_DATA;
            if (rounds == 1) ++images;
            if (!gif_after_image(delay_cs)) return GIF_OK;
            break;
        }
        case GIF_EXTENSION_INTRODUCER:
            if (!gif_read_extension()) return GIF_OK;
            break;
        case GIF_TRAILER:
        case EOF:  // a stream that stops where a block could start is complete
            if (!gif_plays_again(images, rounds)) return GIF_OK;
            ++rounds;
            gif_restart(first_block, width, height);
            break;
        default: return GIF_ERR_DATA;
        }
    }
}

// The whole magnification S: the largest that fits the screen, never below 1.
int16_t gif_autoscale_factor(uint16_t width, uint16_t height) {
    if (width == 0 || height == 0) return 1;
    int32_t by_width = gif_screen_width / static_cast<int32_t>(width);
    int32_t by_height = gif_screen_height / static_cast<int32_t>(height);
    int32_t scale = by_width < by_height ? by_width : by_height;
    return scale < 1 ? 1 : static_cast<int16_t>(scale);
}

// Reads the logical screen descriptor and the global colour table, places
// the picture, paints the border and decodes the blocks.
int16_t gif_read_picture(int16_t autoscale) {
    gif_skip_bytes(3);  // version: 87a, 89a and anything else are accepted
    uint16_t width = gif_read_word();
    uint16_t height = gif_read_word();
    gif_scale = autoscale ? gif_autoscale_factor(width, height) : 1;
    // Centred; C++ division truncates toward zero like the original's.
    gif_origin_x = (gif_screen_width - static_cast<int32_t>(width) * gif_scale) / 2;
    gif_origin_y = (gif_screen_height - static_cast<int32_t>(height) * gif_scale) / 2;
    uint8_t packed = gif_read_byte();
    uint16_t resolution = (packed >> 4) & 0x07;
    uint8_t background = gif_read_byte();
    gif_read_byte();  // pixel aspect
    gif_global_entries = 0;
    gif_local_loaded = 0;
    gif_loops = 0;
    if (packed & 0x80) gif_read_colour_table(packed & 0x07, resolution, true);
    gif_fill_border(width, height, background);
    int16_t result = gif_walk_blocks(resolution, width, height);
    gif_release_frames();
    gif_end_frame();
    return result;
}

// Allocates the LZW string table; false when memory runs out.
bool gif_alloc_table() {
    gif_table = static_cast<GifLzwEntry*>(dos_alloc(GIF_MAX_CODES * sizeof(GifLzwEntry)));
    return gif_table != nullptr;
}

void gif_free_table() {
    dos_free(gif_table);
    gif_table = nullptr;
}

}  // namespace

uint16_t gif_read_word() {
    int low = std::getc(gif_stream);
    int high = std::getc(gif_stream);
    if (low == EOF || high == EOF) return 0xFFFF;
    return static_cast<uint16_t>(low | (high << 8));
}

int16_t gif_expect_byte(uint8_t c) { return std::getc(gif_stream) == c ? 0 : -1; }

void gif_load_palette(uint16_t entries) {
    if (!gif_fade_in) svga_set_palette(gif_palette, 0, entries);
}

void gif_read_colour_table(uint16_t size_field, uint16_t resolution, bool global) {
    uint16_t entries = static_cast<uint16_t>(1u << (size_field + 1));
    // A table needing more colour bits than the descriptor claims is simply
    // cut to the DAC's six bits.
    bool by_resolution = 3 * (resolution + 1) >= size_field + 1;
    GifDacConversion conversion = by_resolution ? GIF_DAC_CONVERSION[resolution] : GifDacConversion{0xFC, 1, 2};
    for (uint16_t i = 0; i < 3 * entries; ++i) {
        uint16_t v = gif_read_byte() & conversion.mask;
        gif_palette[i] = static_cast<uint8_t>((v * conversion.multiplier) >> conversion.shift);
    }
    if (global) {
        std::memcpy(gif_global_palette, gif_palette, sizeof gif_palette);
        gif_global_entries = entries;
    }
    gif_load_palette(entries);
}

int16_t gif_decode_stream(FILE* stream, uint32_t position, int16_t autoscale) {
    gif_screen_width = static_cast<int16_t>(svga_max_x() + 1);
    gif_screen_height = static_cast<int16_t>(svga_max_y() + 1);
    gif_stream = stream;
    // The buffer comes from the run-time library's allocator, so that it
    // counts against the memory a program may use; freed after the close.
    char* buffer = static_cast<char*>(dos_alloc(GIF_STREAM_BUFFER_SIZE));
    if (!buffer || std::setvbuf(gif_stream, buffer, _IOFBF, GIF_STREAM_BUFFER_SIZE) != 0) {
        dos_fclose(gif_stream);
        dos_free(buffer);
        gif_stream = nullptr;
        return GIF_ERR_MEMORY;
    }
    gif_seek(position);
    gif_lzw_result = GIF_LZW_OK;
    int16_t result;
    if (!gif_signature_ok()) {
        result = GIF_ERR_NOT_GIF;
    } else if (!gif_alloc_table()) {
        result = GIF_ERR_MEMORY;
    } else {
        result = gif_read_picture(autoscale);
        gif_free_table();
    }
    dos_fclose(gif_stream);
    dos_free(buffer);
    gif_stream = nullptr;
    return result;
}

int16_t gif_decode(const char* path, uint32_t position, int16_t autoscale) {
    FILE* stream = dos_fopen(path, "rb");
    if (!stream) return GIF_ERR_OPEN;
    return gif_decode_stream(stream, position, autoscale);
}

int16_t gif_probe_stream(FILE* stream, uint32_t position, int16_t* width_out, int16_t* height_out) {
    gif_stream = stream;
    gif_seek(position);
    int16_t result = GIF_ERR_NOT_GIF;
    if (gif_signature_ok()) {
        gif_skip_bytes(3);
        *width_out = static_cast<int16_t>(gif_read_word());
        *height_out = static_cast<int16_t>(gif_read_word());
        result = GIF_OK;
    }
    gif_stream = nullptr;
    return result;
}

int16_t gif_probe(const char* path, uint32_t position, int16_t* width_out, int16_t* height_out) {
    FILE* stream = dos_fopen(path, "rb");
    if (!stream) return GIF_ERR_OPEN;
    int16_t result = gif_probe_stream(stream, position, width_out, height_out);
    dos_fclose(stream);
    return result;
}
