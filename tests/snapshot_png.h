// Snapshots as the tests read them back: a PNG as rows of RGB bytes, and the
// 8-bit value the screen shows for a 6-bit DAC component.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct Snapshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The PNG at `path`, or an empty snapshot (width 0) when there is none.
inline Snapshot read_snapshot(const std::string& path) {
    Snapshot shot;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return shot;
    image.format = PNG_FORMAT_RGB;
    shot.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) return Snapshot{};
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    return shot;
}

// A 6-bit DAC value as the screen shows it: (v << 2) | (v >> 4).
inline uint8_t dac_shown(uint8_t six) { return static_cast<uint8_t>((six << 2) | (six >> 4)); }
