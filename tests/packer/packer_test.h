// Helpers of the KELVOR tests: a scratch folder per test, test pictures,
// the built KELVOR run as a program or inside the test, the container bytes
// of a written program, and snapshots read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kelvor_machine.h"
#include "picture/gif_reference.h"
#include "tools/gif_writer.h"
#include "run_program.h"
#include "scratch_folder.h"
#include "snapshot_png.h"

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

inline std::string kelvor_path() { return fs::canonical(test_build_dir() + "/packer/KELVOR").string(); }

inline Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A picture of one colour with a lighter frame, so that a snapshot tells
// which picture is on the screen and where it sits.
inline Bytes flat_gif(uint16_t width, uint16_t height, uint8_t r, uint8_t g, uint8_t b, bool interlaced = false) {
    GifWriterPicture picture;
    picture.width = width;
    picture.height = height;
    picture.global_table = {0, 0, 0, r, g, b, 255, 255, 255, 40, 40, 40};
    GifWriterImage image;
    image.width = width;
    image.height = height;
    image.interlaced = interlaced;
    image.pixels.assign(static_cast<size_t>(width) * height, 1);
    for (uint16_t y = 0; y < height; ++y)
        for (uint16_t x = 0; x < width; ++x)
            if (x == 0 || y == 0 || x + 1 == width || y + 1 == height) image.pixels[size_t(y) * width + x] = 2;
    picture.images.push_back(image);
    return gif_writer_write(picture);
}

// A picture of many colours in a pattern that shows any misplaced pixel.
inline Bytes pattern_gif(uint16_t width, uint16_t height, bool interlaced = false) {
    GifWriterPicture picture;
    picture.width = width;
    picture.height = height;
    picture.global_table = gif_writer_colours(256, width + height);
    GifWriterImage image;
    image.width = width;
    image.height = height;
    image.interlaced = interlaced;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<uint8_t>((i % width) / 8 * 7 + (i / width) / 8 * 13);
    picture.images.push_back(image);
    return gif_writer_write(picture);
}

// The 8-bit value the screen shows for an 8-bit GIF colour component: the
// decoder keeps its top six bits, the DAC shows those as eight.
inline uint8_t shown(uint8_t v) { return dac_shown(v >> 2); }

// The snapshot shows `gif` as the viewer puts it on a screen of its size.
inline void expect_snapshot_shows(const fs::path& png, const Bytes& gif, bool autoscale = false) {
    Snapshot shot = read_snapshot(png);
    ASSERT_GT(shot.width, 0) << png;
    GifReferenceScreen expected;
    ASSERT_TRUE(gif_reference_screen(gif, shot.width, shot.height, autoscale, Bytes(768, 0), expected));
    int wrong = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* rgb = &expected.dac[expected.pixels[size_t(y) * shot.width + x] * 3];
            for (int k = 0; k < 3; ++k) {
                if (shot.at(x, y)[k] != dac_shown(rgb[k])) ++wrong;
            }
        }
    EXPECT_EQ(wrong, 0) << png;
}

// The record and trailer of a written program, read from its end.  Their
// fields are packed: the tests compare copies of them (+record.length),
// since the test macros take references, which a packed field cannot give.
struct ContainerBytes {
    Trailer trailer{};
    std::vector<DirectoryRecord> records;  // from the trailer backwards, as the viewer reads them
};

inline ContainerBytes read_container(const Bytes& file) {
    ContainerBytes c;
    if (file.size() < size_t(TRAILER_SIZE)) return c;
    std::memcpy(&c.trailer, file.data() + file.size() - TRAILER_SIZE, TRAILER_SIZE);
    size_t end = file.size() - TRAILER_SIZE;
    for (int i = 0; i < c.trailer.count && end >= size_t(RECORD_SIZE); ++i) {
        DirectoryRecord record;
        std::memcpy(&record, file.data() + end - RECORD_SIZE, RECORD_SIZE);
        c.records.push_back(record);
        if (record.length < 0 || end < size_t(RECORD_SIZE) + size_t(record.length)) break;
        end -= RECORD_SIZE + size_t(record.length);
    }
    return c;
}

// The program part of KELVOR's file, which every program it writes begins
// with: the file less its picture, record and trailer, and less the web page
// (and its footer) that KELVOR carries for /html.
inline size_t packager_stub_size(const Bytes& packager) {
    size_t stub = packager.size() - PACKAGER_TAIL_LENGTH;
    PageFooter footer{};
    if (stub < sizeof footer) return stub;
    std::memcpy(&footer, packager.data() + stub - sizeof footer, sizeof footer);
    if (std::memcmp(footer.magic, PAGE_FOOTER_MAGIC, sizeof footer.magic) != 0) return stub;
    return stub - sizeof footer - static_cast<size_t>(footer.length);
}

inline std::string banner() { return std::string("\n") + PACK_BANNER + "\n\n"; }

// Every test works in a scratch folder of its own, which is also the
// current folder, as a user's pictures would be.
struct PackerTest : ::testing::Test {
    const ScratchFolder scratch{std::string("kelvor_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    const fs::path folder = scratch.path;
    const InFolder inside{folder};

    // Empties the folder for the next case of a table.
    void reset_folder() { scratch.empty(); }

    // Runs the built KELVOR (or a program it wrote) headless in the folder.
    ProgramResult run(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_program(argv, env, folder.string());
    }
    ProgramResult kelvor(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        return run(kelvor_path(), args, env);
    }

    // The names in the folder, sorted.
    std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// KELVOR run inside the test process on a machine of the given
// configuration, so that the machine can be looked at afterwards.
struct InProcessRun {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

inline InProcessRun run_kelvor_here(const MachineConfig& config, const std::vector<std::string>& args) {
    kelvor_boot(config, args);
    InProcessRun run;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    run.status = kelvor_main_here();
    run.err = ::testing::internal::GetCapturedStderr();
    run.out = ::testing::internal::GetCapturedStdout();
    return run;
}

// A key script of the keys, each a virtual second after the one before:
// every key then waits until the program waits for it, so that the
// snapshot before it shows what the program shows while it waits.
inline std::string paced_keys(const std::string& keys) {
    std::string script;
    size_t start = 0;
    while (start <= keys.size()) {
        size_t end = keys.find(',', start);
        if (end == std::string::npos) end = keys.size();
        script += (script.empty() ? "" : ",") + std::string("1s:") + keys.substr(start, end - start);
        start = end + 1;
    }
    return script;
}

inline MachineConfig config_with_keys(const char* adapter, const char* keys) {
    MachineConfig config = test_config(adapter);
    config.keys = test_keys(keys);
    return config;
}

// The BIOS video mode byte at 0040:0049.
inline uint8_t bios_video_mode() { return mem_read8(0x40, 0x49); }
