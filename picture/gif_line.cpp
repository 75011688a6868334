// The line output: collects decoded pixels into one magnified screen row,
// places the rows of interlaced images in the GIF standard's four-pass
// order (filling the rows not yet received while the program's first image
// builds up), clips every row to the screen and writes it through the
// graphics kit.  Also paints the border around the picture.
#include <cstring>

#include "pc/pc.h"
#include "picture/gif.h"

namespace {

// Appends `n` pixels of the current row, the first of them at column
// `column` of the image, keeping those inside the part of the row that
// gif_line holds.
void gif_append_to_line(const uint8_t* pixels, uint16_t n, uint16_t column) {
    uint32_t first = column > gif_line_skip ? column : gif_line_skip;
    uint32_t last = static_cast<uint32_t>(column) + n;
    uint32_t kept_end = static_cast<uint32_t>(gif_line_skip) + gif_line_keep;
    if (last > kept_end) last = kept_end;
    if (first >= last) return;
    const uint8_t* source = pixels + (first - column);
    uint32_t count = last - first;
    uint8_t* dest = gif_line + gif_line_fill;
    if (gif_scale == 1) {
        std::memcpy(dest, source, count);
    } else {
        for (uint32_t i = 0; i < count; ++i, dest += gif_scale) std::memset(dest, source[i], gif_scale);
    }
    gif_line_fill = static_cast<uint16_t>(gif_line_fill + count * gif_scale);
}

// The image row the next line belongs to.  Interlaced rows go pass by pass,
// skipping passes that have no row inside the image; rows after the last
// pass lie outside the image and are not drawn.  Surplus rows of a plain
// image start again at its top.
void gif_next_row() {
    if (!gif_interlaced) {
        if (++gif_row >= gif_image_height) gif_row = 0;
        return;
    }
    if (gif_row >= gif_image_height) return;
    gif_row += GIF_INTERLACE_STEP[gif_pass];
    while (gif_row >= gif_image_height && gif_pass < 3) {
        ++gif_pass;
        gif_row = GIF_INTERLACE_START[gif_pass];
    }
}

// Writes the finished line: S screen rows, or while the program's first
// image builds up, as many rows as this pass stands for.
void gif_flush_row() {
    if (gif_row < gif_image_height) {
        int32_t rows = 1;
        // Rows filled ahead would show through a later row's transparent pixels.
        if (gif_interlaced && gif_first_image && gif_row_transparent == GIF_NO_TRANSPARENT) {
            rows = GIF_INTERLACE_FILL[gif_pass];
            if (rows > gif_image_height - gif_row) rows = gif_image_height - gif_row;
        }
        int32_t y = gif_image_top + gif_row * gif_scale;
        int32_t x = gif_image_left + static_cast<int32_t>(gif_line_skip) * gif_scale;
        int32_t count = static_cast<int32_t>(gif_line_keep) * gif_scale;
        for (int32_t i = 0; i < rows * gif_scale; ++i) gif_put_row(gif_line, count, x, y + i);
    }
    gif_line_fill = 0;
    gif_row_left = gif_image_width;
    gif_next_row();
}

// Writes `count` pixels of the line (filled with the background colour)
// from (x, y), in pieces no longer than the line.
void gif_fill_span(int32_t x, int32_t y, int32_t count) {
    while (count > 0) {
        int32_t piece = count < GIF_LINE_SIZE ? count : GIF_LINE_SIZE;
        gif_put_row(gif_line, piece, x, y);
        x += piece;
        count -= piece;
    }
}

// The screen row under a run merged with it, for runs that leave some
// pixels as they are.
uint8_t gif_merged_row[GIF_LINE_SIZE];

// True when a pixel of the run is drawn: not the transparent colour of an
// image row, and in the dissolve band being drawn.
inline bool gif_pixel_drawn(uint8_t pixel, int32_t x, int32_t y) {
    if (pixel == gif_row_transparent) return false;
    return gif_dissolve_bands == 0 || gif_band_of(x, y) == gif_dissolve_band;
}

// Writes a clipped run, leaving the pixels that are not drawn as the screen
// has them.
void gif_write_run(const uint8_t* pixels, int32_t count, int32_t x, int32_t y) {
    if (gif_row_transparent == GIF_NO_TRANSPARENT && gif_dissolve_bands == 0) {
        svga_write_row(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(count), pixels,
                       SVGA_OP_COPY);
        return;
    }
    svga_read_row(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(count), gif_merged_row);
    for (int32_t i = 0; i < count; ++i)
        if (gif_pixel_drawn(pixels[i], x + i, y)) gif_merged_row[i] = pixels[i];
    svga_write_row(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(count), gif_merged_row,
                   SVGA_OP_COPY);
}

}  // namespace

void gif_begin_image() {
    gif_pass = 0;
    gif_row = 0;
    gif_row_left = gif_image_width;
    gif_line_fill = 0;
    // A row whose magnified width exceeds the line keeps its middle part,
    // so a centred picture shows its centre.
    uint32_t magnified = static_cast<uint32_t>(gif_image_width) * gif_scale;
    if (magnified <= static_cast<uint32_t>(GIF_LINE_SIZE)) {
        gif_line_skip = 0;
        gif_line_keep = gif_image_width;
    } else {
        gif_line_keep = static_cast<uint16_t>(GIF_LINE_SIZE / gif_scale);
        gif_line_skip = static_cast<uint16_t>((gif_image_width - gif_line_keep) / 2);
    }
    gif_line_plain = gif_scale == 1 && gif_line_skip == 0 && gif_image_width > 0 && gif_image_height > 0;
}

void gif_put_pixels(const uint8_t* pixels, uint16_t n) {
    if (gif_image_width == 0 || gif_image_height == 0) return;
    while (n > 0) {
        uint16_t take = n < gif_row_left ? n : gif_row_left;
        gif_append_to_line(pixels, take, static_cast<uint16_t>(gif_image_width - gif_row_left));
        pixels += take;
        n = static_cast<uint16_t>(n - take);
        gif_row_left = static_cast<uint16_t>(gif_row_left - take);
        if (gif_row_left == 0) gif_flush_row();
    }
}

void gif_put_row(const uint8_t* pixels, int32_t count, int32_t x, int32_t y) {
    if (y < 0 || y >= gif_screen_height) return;
    if (x < 0) {
        if (count <= -x) return;
        pixels += -x;
        count += x;
        x = 0;
    }
    if (count > gif_screen_width - x) count = gif_screen_width - x;
    if (count <= 0) return;
    gif_write_run(pixels, count, x, y);
}

void gif_fill_rectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
    std::memset(gif_line, colour, sizeof gif_line);
    for (int32_t row = 0; row < height; ++row) gif_fill_span(x, y + row, width);
}

void gif_fill_border(uint16_t width, uint16_t height, uint8_t background) {
    if (background == 0) return;  // a fresh graphics mode is all colour 0 already
    std::memset(gif_line, background, sizeof gif_line);
    int32_t picture_right = gif_origin_x + static_cast<int32_t>(width) * gif_scale;
    int32_t picture_bottom = gif_origin_y + static_cast<int32_t>(height) * gif_scale;
    for (int32_t y = 0; y < gif_screen_height; ++y) {
        if (y < gif_origin_y || y >= picture_bottom) {
            gif_fill_span(0, y, gif_screen_width);
        } else {
            gif_fill_span(0, y, gif_origin_x);
            gif_fill_span(picture_right, y, gif_screen_width - picture_right);
        }
    }
}
