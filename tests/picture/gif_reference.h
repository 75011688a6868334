// The reference for the decoder tests and benchmark: giflib decodes the
// same GIF file, and the screen and DAC the decoder should leave are
// composed from its result by the viewer's rules (centred, magnified,
// clipped, bordered; colour tables converted to 6 bits and loaded in file
// order; frames composed with their transparency and disposal).  giflib's
// header stays inside gif_reference.cpp: its GIF_OK is a
// macro that would clash with the decoder's result code.
#pragma once

#include <cstdint>
#include <vector>

struct GifReferenceScreen {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width x height
    std::vector<uint8_t> dac;     // 256 entries of red, green, blue, 0 to 63
};

// The screen of a `width` x `height` mode (all colour 0 after the mode set)
// and the DAC (`dac_before` as the mode set left it) after the viewer has
// shown `file`.  False when giflib cannot decode the file.
bool gif_reference_screen(const std::vector<uint8_t>& file, int width, int height, bool autoscale,
                          const std::vector<uint8_t>& dac_before, GifReferenceScreen& out);

// Decodes the GIF file at `path` with giflib's DGifSlurp and copies its
// images, unmagnified and centred, into `screen` (`width` x `height` bytes),
// clipped: what giflib needs to get the pixels gif_decode draws.  The
// number of pixels decoded, or -1 when giflib fails.
long gif_reference_slurp_file(const char* path, uint8_t* screen, int width, int height);
