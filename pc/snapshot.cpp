// Snapshots of the screen as PNG files at the mode's own resolution.
#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "machine.h"
#include "screen.h"

namespace {

std::string snapshot_folder;
unsigned snapshot_number = 0;

}  // namespace

void snapshot_init(const std::string& folder) {
    snapshot_folder = folder;
    snapshot_number = 0;
}

bool snapshot_write_rgb(FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb, PngEffort effort) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    if (effort == PngEffort::fast) {
        // zlib's fastest level with one cheap filter: several times quicker
        // than the defaults, the file somewhat larger.
        png_set_compression_level(png, Z_BEST_SPEED);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    } else {
        png_set_compression_level(png, Z_BEST_COMPRESSION);
    }
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, &rgb[static_cast<size_t>(y) * width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file) == 0;
}

bool snapshot_write_png(const std::string& path) {
    ScreenImage image;
    if (!screen_render(image) || image.width == 0 || image.height == 0) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = snapshot_write_rgb(file, image.width, image.height, image.rgb.data(), PngEffort::fast);
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        int error = errno;
        std::remove(path.c_str());
        errno = error;
    }
    return written;
}

void snapshot_take() {
    if (snapshot_folder.empty()) return;
    char name[16];
    std::snprintf(name, sizeof name, "%03u.png", ++snapshot_number);
    std::string path = snapshot_folder + "/" + name;
    errno = 0;
    if (snapshot_write_png(path)) return;
    // A script that asks for snapshots is checked on them: a missing one
    // ends the run rather than leaving a gap in the numbering.
    int error = errno;
    snapshot_folder.clear();
    machine_fail("could not write the snapshot " + path + (error ? std::string(": ") + std::strerror(error) : ""));
}
