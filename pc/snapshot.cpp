// Snapshots of the screen as PNG files at the mode's own resolution.
#include <png.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "machine.h"
#include "machine_state.h"
#include "message.h"
#include "screen.h"

namespace {

// The snapshots' state lives in the machine record.
constexpr SnapshotState& snapshots = the_machine.snapshots;

// Writes `width` by `height` pixels as PNG: colour numbers (a byte each)
// with their colours when `palette` is given, RGB bytes otherwise.
bool snapshot_write(FILE* file, uint32_t width, uint32_t height, const uint8_t* pixels,
                    const std::array<uint32_t, 256>* palette) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    size_t row_bytes = static_cast<size_t>(width) * (palette ? 1 : 3);
    if (palette) {
        // Snapshots come many at a time from scripts and tests: a third of
        // the bytes of RGB, unfiltered, and zlib's run-length matching, many
        // times quicker than its defaults for a somewhat larger file.
        png_color colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = {static_cast<png_byte>((*palette)[i] >> 16), static_cast<png_byte>((*palette)[i] >> 8),
                          static_cast<png_byte>((*palette)[i])};
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colours, 256);
        png_set_compression_level(png, Z_BEST_SPEED);
        png_set_compression_strategy(png, Z_RLE);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    } else {
        // A screenshot kept by a person: as small as zlib makes it.
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, Z_BEST_COMPRESSION);
    }
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) png_write_row(png, &pixels[y * row_bytes]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file) == 0;
}

}  // namespace

void snapshot_init(const std::string& folder) {
    snapshots.folder = folder;
    snapshots.number = 0;
    keyboard_on_snapshot(snapshot_take);
}

bool snapshot_write_rgb(FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb) {
    return snapshot_write(file, width, height, rgb, nullptr);
}

bool snapshot_write_png(const std::string& path) {
    ScreenImage image;
    if (!screen_render_indexes(image) || image.width == 0 || image.height == 0) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = snapshot_write(file, image.width, image.height, image.indexes.data(), &image.palette);
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        int error = errno;
        std::remove(path.c_str());
        errno = error;
    }
    return written;
}

void snapshot_take() {
    if (snapshots.folder.empty()) return;
    char name[16];
    std::snprintf(name, sizeof name, "%03u.png", ++snapshots.number);
    std::string path = snapshots.folder + "/" + name;
    errno = 0;
    if (snapshot_write_png(path)) return;
    // A script that asks for snapshots is checked on them: a missing one
    // ends the run rather than leaving a gap in the numbering.
    int error = errno;
    snapshots.folder.clear();
    machine_fail("could not write the snapshot " + path + (error ? std::string(": ") + std::strerror(error) : ""));
}
