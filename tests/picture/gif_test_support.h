// Helpers of the decoder tests: GIF files in a scratch folder, a booted
// machine in a graphics mode, and the screen and DAC read back from it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/memory.h"
#include "pc/pc.h"
#include "picture/gif.h"
#include "svga/svga.h"
#include "test_machine.h"

// This process's scratch folder, removed when the program ends.
inline const std::filesystem::path& gif_test_folder() {
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder{std::filesystem::temp_directory_path() / ("kelvor_gif_" + std::to_string(getpid()))};
    std::filesystem::create_directories(folder.path);
    return folder.path;
}

// Writes `bytes` as `name` in the scratch folder; returns the path.
inline std::string gif_test_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (gif_test_folder() / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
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

// A larger packed screen while the card offers no bank switching of its
// own (no Super VGA personality yet): the kit's mode state is set to the
// geometry, and 2 MB of video memory banked in 64 KB steps sit behind the
// A000 window, moved by the kit's bank routine.
namespace gif_test_banked {

constexpr uint32_t MEMORY_BYTES = 2u << 20;
inline std::vector<uint8_t>& memory() {
    static std::vector<uint8_t> bytes(MEMORY_BYTES);
    return bytes;
}
inline uint32_t& base() {
    static uint32_t offset = 0;
    return offset;
}
// The window is the first 64 KB at A0000; a block never crosses its end.
inline uint8_t* at(uint32_t address) { return &memory()[(base() + (address & 0xFFFF)) % MEMORY_BYTES]; }
inline uint8_t read8(uint32_t address) { return *at(address); }
inline void write8(uint32_t address, uint8_t value) { *at(address) = value; }
inline void read_block(uint32_t address, uint8_t* dest, uint32_t count) { std::memcpy(dest, at(address), count); }
inline void write_block(uint32_t address, const uint8_t* src, uint32_t count) { std::memcpy(at(address), src, count); }
inline void fill(uint32_t address, uint8_t value, uint32_t count) { std::memset(at(address), value, count); }
inline void select(uint16_t bank) {
    svga_bank = bank;
    base() = static_cast<uint32_t>(bank) * 0x10000;
}

inline void install(int width, int height, int16_t mode) {
    std::fill(memory().begin(), memory().end(), 0);
    memory_map_video({read8, write8, read_block, write_block, fill});
    svga_adapter.bank_routine = select;
    svga_mode = mode;
    svga_video_segment = SVGA_WINDOW_SEGMENT;
    svga_width = svga_bytes_per_line = static_cast<uint16_t>(width);
    svga_height = static_cast<uint16_t>(height);
    svga_granularity_kb = 64;
    svga_colours_max = 255;
    svga_build_row_table();
}

}  // namespace gif_test_banked

// Enters the kit mode of that size; true when the screen has that geometry.
// Without a card that can enter a larger mode, the kit's 320x200 mode is
// entered (for the DAC) and the banked stand-in above takes its place.
inline bool gif_test_enter_screen(int width, int height) {
    int16_t mode = gif_test_mode_of(width, height);
    if (mode < 0 || svga_set_mode(mode) < 0) return false;
    if (svga_max_x() + 1 != width || svga_max_y() + 1 != height) gif_test_banked::install(width, height, mode);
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
