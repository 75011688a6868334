// The table of test pictures: each a GIF made by the test GIF writer and the
// screen it is shown on.  The decoder tests compare the screen with giflib's
// decoding of each; the fuzz target starts from them.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/gif_writer.h"

struct GifSample {
    const char* name;
    GifWriterPicture picture;
    uint16_t screen_width, screen_height;
    bool autoscale;
};

// Pixels with smooth areas, edges and some noise, below `colours`.
inline std::vector<uint8_t> gif_sample_pixels(uint16_t width, uint16_t height, int colours, uint32_t seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    uint32_t state = seed * 2246822519u + 7;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            uint32_t smooth = (x / 7 + y / 5 + seed) % static_cast<uint32_t>(colours);
            uint32_t noisy = (state >> 16) % static_cast<uint32_t>(colours);
            pixels[y * width + x] = static_cast<uint8_t>((state >> 28) < 3 ? noisy : smooth);
        }
    return pixels;
}

inline GifWriterImage gif_sample_image(uint16_t left, uint16_t top, uint16_t width, uint16_t height, int colours,
                                       uint32_t seed, bool interlaced = false) {
    GifWriterImage image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.interlaced = interlaced;
    image.pixels = gif_sample_pixels(width, height, colours, seed);
    return image;
}

// A picture of one image covering its logical screen.
inline GifWriterPicture gif_sample_picture(uint16_t width, uint16_t height, int colours, uint8_t resolution,
                                           bool interlaced = false, uint8_t background = 0) {
    GifWriterPicture picture;
    picture.width = width;
    picture.height = height;
    picture.resolution = resolution;
    picture.background = background;
    picture.global_table = gif_writer_colours(static_cast<size_t>(colours), width + height);
    picture.images.push_back(gif_sample_image(0, 0, width, height, colours, height, interlaced));
    return picture;
}

inline std::vector<GifSample> gif_samples() {
    std::vector<GifSample> samples;
    auto add = [&](const char* name, GifWriterPicture picture, uint16_t sw, uint16_t sh, bool autoscale = false) {
        samples.push_back({name, std::move(picture), sw, sh, autoscale});
    };

    GifWriterPicture p = gif_sample_picture(320, 200, 2, 0);
    p.version = "87a";
    add("87a_two_colours_full_screen", p, 320, 200);

    add("four_colours_interlaced_border_5", gif_sample_picture(200, 120, 4, 1, true, 5), 320, 200);

    // Several images at offsets, overlapping, with extensions before them.
    p = gif_sample_picture(300, 180, 16, 3, false, 5);
    p.images.push_back(gif_sample_image(20, 10, 100, 60, 16, 2, true));
    p.images.push_back(gif_sample_image(80, 40, 150, 100, 16, 3));
    p.images[1].extensions.push_back({0xFE, {{'m', 'a', 'd', 'e', ' ', 'h', 'e', 'r', 'e'}}});
    p.images[2].extensions.push_back({0xF9, {{0x05, 10, 0, 3}}});
    p.images[2].extensions.push_back({0xFF, {{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, {1, 0, 0}}});
    add("overlapping_images_with_extensions", p, 320, 200);

    // Frames with transparency and each disposal: a transparent interlaced
    // first frame over the empty screen, a frame cleared to colour 0, one
    // put back as it was, one kept, an undefined disposal taken as kept,
    // and a last frame drawn over what they left.
    p = gif_sample_picture(200, 120, 16, 3, false, 5);
    p.images[0].interlaced = true;
    p.images[0].extensions.push_back({0xF9, {{0x01, 0, 0, 2}}});
    const std::pair<uint8_t, uint8_t> frames[] = {
        {2 << 2 | 1, 1}, {3 << 2 | 1, 4}, {1 << 2, 0}, {6 << 2, 0}, {0x01, 3}};
    uint16_t at = 10;
    for (auto [packed, transparent] : frames) {
        p.images.push_back(gif_sample_image(at, at / 2, 90, 60, 16, at, at % 20 == 0));
        p.images.back().extensions.push_back({0xF9, {{packed, 5, 0, transparent}}});
        at = static_cast<uint16_t>(at + 20);
    }
    add("transparency_and_disposals", p, 320, 200);

    // A frame with its own table, then one back on the global table.
    p = gif_sample_picture(160, 100, 16, 3);
    p.images.push_back(gif_sample_image(20, 20, 40, 30, 4, 2));
    p.images.back().local_table = gif_writer_colours(4, 11);
    p.images.back().extensions.push_back({0xF9, {{3 << 2, 0, 0, 0}}});
    p.images.push_back(gif_sample_image(60, 40, 40, 30, 16, 3));
    add("global_table_after_local", p, 320, 200);

    // Local tables of 256 and 2 entries, then an image that uses the last.
    p = gif_sample_picture(320, 200, 8, 2);
    p.images.push_back(gif_sample_image(10, 10, 200, 100, 256, 4, true));
    p.images.back().local_table = gif_writer_colours(256, 9);
    p.images.push_back(gif_sample_image(150, 120, 60, 50, 2, 5));
    p.images.back().local_table = gif_writer_colours(2, 10);
    p.images.push_back(gif_sample_image(0, 150, 100, 50, 2, 6));
    add("local_tables_256_and_2", p, 320, 200);

    // A 256-entry table with a descriptor claiming 2 bits: simply cut to 6 bits.
    add("resolution_below_table_size", gif_sample_picture(256, 160, 256, 1), 320, 200);
    add("resolution_five_bits_32_colours", gif_sample_picture(320, 200, 32, 4, true), 320, 200);
    add("resolution_eight_bits_64_colours", gif_sample_picture(320, 200, 64, 7), 320, 200);

    add("wider_than_screen", gif_sample_picture(400, 100, 16, 3, false, 5), 320, 200);
    add("taller_than_screen", gif_sample_picture(100, 300, 16, 3, true, 5), 320, 200);
    add("autoscale_2", gif_sample_picture(160, 100, 16, 3, true, 5), 320, 200, true);
    add("autoscale_3_border_5", gif_sample_picture(100, 60, 16, 3, false, 5), 320, 200, true);
    add("autoscale_never_reduces", gif_sample_picture(400, 300, 16, 3, false, 5), 320, 200, true);
    add("background_0", gif_sample_picture(100, 50, 4, 1), 320, 200);

    // An image reaching past the logical screen's right and bottom edges.
    p = gif_sample_picture(200, 100, 16, 3, false, 5);
    p.images.push_back(gif_sample_image(150, 70, 120, 80, 16, 7));
    add("image_past_logical_screen", p, 320, 200);

    // A full table without a clear code: 12-bit codes, no new entries.
    p = gif_sample_picture(320, 200, 256, 7);
    p.images[0].clear_when_full = false;
    add("deferred_clear", p, 320, 200);

    // Bands of one colour: strings hundreds of pixels long, each crossing rows.
    p = gif_sample_picture(300, 150, 4, 1);
    for (size_t i = 0; i < p.images[0].pixels.size(); ++i) p.images[0].pixels[i] = static_cast<uint8_t>(i / 15000);
    add("long_strings_across_rows", p, 320, 200);

    // Short sub-blocks and a minimum code size above the colours' need.
    p = gif_sample_picture(120, 90, 4, 1, true);
    p.images[0].block_size = 7;
    p.images[0].min_code_size = 8;
    add("short_sub_blocks_code_size_8", p, 320, 200);

    // A minimum code size of 1, which two-colour encoders may write.
    p = gif_sample_picture(64, 40, 2, 0);
    p.images[0].min_code_size = 1;
    add("code_size_1", p, 320, 200);

    // Larger packed screens: rows crossing bank ends, magnification, and a
    // row wider than the line buffer.
    add("screen_640x480_interlaced", gif_sample_picture(640, 480, 256, 7, true, 5), 640, 480);
    add("screen_1024x768_autoscale_2", gif_sample_picture(500, 380, 64, 5, false, 5), 1024, 768, true);
    add("screen_1280x1024_local_table", gif_sample_picture(1000, 1000, 16, 3, true, 5), 1280, 1024);
    add("row_wider_than_line_buffer", gif_sample_picture(3000, 60, 16, 3, false, 5), 1280, 1024);
    return samples;
}
