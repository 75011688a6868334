// The GIF stream reader: opens the file at the picture's position, reads the
// header, the logical screen descriptor and the colour tables, places the
// picture on the screen and walks the blocks, handing each image's pixel
// data to the LZW decoder.
#include <cstdio>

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
void gif_seek(uint32_t position) {
    std::fseek(gif_stream, static_cast<long>(position), SEEK_SET);
}

// The signature, compared one byte at a time up to the first mismatch.
bool gif_signature_ok() {
    return gif_expect_byte('G') == 0 && gif_expect_byte('I') == 0 && gif_expect_byte('F') == 0;
}

// Skips the data sub-blocks of an extension.  False when the file ends
// inside them, which ends the walk like an end of file between blocks.
bool gif_skip_extension() {
    std::getc(gif_stream);  // label: every extension is skipped alike
    for (;;) {
        int length = std::getc(gif_stream);
        if (length == EOF) return false;
        if (length == 0) return true;
        gif_skip_bytes(static_cast<uint16_t>(length));
    }
}

// Reads one image descriptor and its local colour table, then decodes the
// image.  GIF_OK or GIF_ERR_DATA.
int16_t gif_read_image(uint16_t resolution) {
    uint16_t left = gif_read_word();
    uint16_t top = gif_read_word();
    gif_image_width = gif_read_word();
    gif_image_height = gif_read_word();
    gif_image_left = gif_origin_x + static_cast<int32_t>(left) * gif_scale;
    gif_image_top = gif_origin_y + static_cast<int32_t>(top) * gif_scale;
    uint8_t packed = gif_read_byte();
    gif_interlaced = (packed & 0x40) ? 1 : 0;
    if (packed & 0x80) gif_read_colour_table(packed & 0x07, resolution);
    uint8_t min_code_size = gif_read_byte();
    if (gif_lzw_decode(min_code_size) != GIF_LZW_OK) return GIF_ERR_DATA;
    gif_first_image = 0;
    return GIF_OK;
}

// Walks the blocks after the logical screen until the trailer, the end of
// the file or an error.
int16_t gif_walk_blocks(uint16_t resolution) {
    for (;;) {
        int introducer = std::getc(gif_stream);
        switch (introducer) {
            case GIF_IMAGE_INTRODUCER:
                if (gif_read_image(resolution) != GIF_OK) return GIF_ERR_DATA;
                break;
            case GIF_EXTENSION_INTRODUCER:
                if (!gif_skip_extension()) return GIF_OK;
                break;
            case GIF_TRAILER:
            case EOF:  // a stream that stops where a block could start is complete
                return GIF_OK;
            default:
                return GIF_ERR_DATA;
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
    if (packed & 0x80) gif_read_colour_table(packed & 0x07, resolution);
    gif_fill_border(width, height, background);
    return gif_walk_blocks(resolution);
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

void gif_read_colour_table(uint16_t size_field, uint16_t resolution) {
    uint16_t entries = static_cast<uint16_t>(1u << (size_field + 1));
    // A table needing more colour bits than the descriptor claims is simply
    // cut to the DAC's six bits.
    bool by_resolution = 3 * (resolution + 1) >= size_field + 1;
    GifDacConversion conversion = by_resolution ? GIF_DAC_CONVERSION[resolution] : GifDacConversion{0xFC, 1, 2};
    for (uint16_t i = 0; i < 3 * entries; ++i) {
        uint16_t v = gif_read_byte() & conversion.mask;
        gif_palette[i] = static_cast<uint8_t>((v * conversion.multiplier) >> conversion.shift);
    }
    svga_set_palette(gif_palette, 0, entries);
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
