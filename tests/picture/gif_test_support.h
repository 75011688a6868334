// Helpers of the decoder tests: GIF files in a scratch folder, a booted
// machine in a graphics mode, and the screen and DAC read back from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "picture/gif.h"
#include "scratch_folder.h"
#include "svga/svga.h"
#include "test_machine.h"

// This process's scratch folder, removed when the program ends.
inline const std::filesystem::path& gif_test_folder() {
    static const ScratchFolder folder("kelvor_gif");
    return folder.path;
}

// Writes `bytes` as `name` in the scratch folder; returns the path.
inline std::string gif_test_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (gif_test_folder() / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Boots a headless machine and sets the kit and the decoder to their
// program-start state.
inline void gif_test_boot(MachineConfig config) {
    test_boot(config);
    svga_init();
    gif_init();
}

// The kit mode of a screen size, or -1 for a size the kit has no mode for.
inline int16_t gif_test_mode_of(int width, int height) {
    static const int sizes[][2] = {{320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    for (int16_t mode = 0; mode < 6; ++mode)
        if (sizes[mode][0] == width && sizes[mode][1] == height) return mode;
    return -1;
}

// Enters the kit mode of that size; true when the screen has that geometry
// (the larger modes need a Super VGA card, such as the VESA card).
inline bool gif_test_enter_screen(int width, int height) {
    int16_t mode = gif_test_mode_of(width, height);
    if (mode < 0 || svga_set_mode(mode) < 0) return false;
    return svga_max_x() + 1 == width && svga_max_y() + 1 == height;
}

// Video memory of the current mode, row by row through the kit's row table
// and bank routine.
inline std::vector<uint8_t> gif_test_read_screen() {
    int width = svga_max_x() + 1, height = svga_max_y() + 1;
    std::vector<uint8_t> screen(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        uint32_t offset = svga_row_table[y].offset;
        uint16_t bank = svga_row_table[y].bank;
        uint8_t* dest = &screen[static_cast<size_t>(y) * width];
        for (uint32_t left = static_cast<uint32_t>(width); left > 0;) {
            uint32_t piece = std::min(left, 0x10000 - offset);
            svga_select_bank(bank);
            mem_read_block(svga_video_segment, static_cast<uint16_t>(offset), dest, piece);
            dest += piece;
            left -= piece;
            offset = 0;
            ++bank;
        }
    }
    return screen;
}

// The 256 DAC entries, read through the DAC's read index and data ports.
inline std::vector<uint8_t> gif_test_read_dac() {
    std::vector<uint8_t> dac(768);
    port_out(0x3C7, 0);
    for (uint8_t& v : dac) v = port_in(0x3C9);
    return dac;
}
