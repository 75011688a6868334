// The GIF decoder against giflib on large pictures made here: a smooth,
// photographic-looking one and pure noise, at 1024x768 and 1280x1024.
// gif_decode draws each into video memory of a screen of its size;
// giflib's DGifSlurp decodes the same file into memory.  Both read the
// file.  After the run the ratio giflib time / gif_decode time (CPU time,
// which other work on a shared machine disturbs less than wall time) is
// printed for each picture: 1 or more means the decoder is at least as fast.
//
// The machine allows programs 26 KB of memory, the stream buffer and the
// three LZW tables; a decode that needed more would fail with GIF_ERR_MEMORY.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "picture/gif_reference.h"
#include "picture/gif_test_support.h"
#include "tools/gif_writer.h"

namespace {

constexpr uint32_t DECODER_MEMORY_KB = 26;  // 10 KB stream buffer, 4 + 4 + 8 KB tables

struct BenchPicture {
    std::string name;
    uint16_t width, height;
    std::string path;
};

// Soft shapes and gradients with a little sensor noise, 256 colours.
std::vector<uint8_t> photographic(uint16_t width, uint16_t height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    uint32_t state = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            double fx = x / static_cast<double>(width), fy = y / static_cast<double>(height);
            double v = 100 + 60 * std::sin(fx * 7.0 + std::cos(fy * 5.0)) + 50 * std::cos(fy * 9.0 - fx * 3.0) +
                       40 * std::exp(-((fx - 0.6) * (fx - 0.6) + (fy - 0.4) * (fy - 0.4)) * 20);
            int noise = static_cast<int>(state >> 30) - 1;  // -1 to 2
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::clamp(static_cast<int>(v) + noise, 0, 255));
        }
    return pixels;
}

std::vector<uint8_t> noisy(uint16_t width, uint16_t height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    uint32_t state = 7;
    for (uint8_t& p : pixels) {
        state = state * 1664525u + 1013904223u;
        p = static_cast<uint8_t>(state >> 24);
    }
    return pixels;
}

BenchPicture make_picture(const std::string& kind, uint16_t width, uint16_t height) {
    GifWriterPicture picture;
    picture.width = width;
    picture.height = height;
    picture.global_table = gif_writer_colours(256);
    GifWriterImage image;
    image.width = width;
    image.height = height;
    image.pixels = kind == "photo" ? photographic(width, height) : noisy(width, height);
    picture.images.push_back(image);
    std::string name = kind + "_" + std::to_string(width) + "x" + std::to_string(height);
    return {name, width, height, gif_test_file(name + ".gif", gif_writer_write(picture))};
}

void boot_screen(const BenchPicture& picture) {
    MachineConfig config = test_config("vesa:2048");
    config.memory_kb = DECODER_MEMORY_KB;
    gif_test_boot(config);
    gif_test_enter_screen(picture.width, picture.height);
}

void bm_gif_decode(benchmark::State& state, const BenchPicture& picture) {
    boot_screen(picture);
    for (auto _ : state) {
        int16_t result = gif_decode(picture.path.c_str(), 0, 0);
        if (result != GIF_OK) state.SkipWithError(("gif_decode returned " + std::to_string(result)).c_str());
    }
    std::vector<uint8_t> screen = gif_test_read_screen();
    benchmark::DoNotOptimize(screen.data());
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(picture.width) * picture.height, benchmark::Counter::kIsIterationInvariantRate);
}

void bm_giflib(benchmark::State& state, const BenchPicture& picture) {
    for (auto _ : state) {
        long pixels = gif_reference_slurp_file(picture.path.c_str());
        if (pixels != static_cast<long>(picture.width) * picture.height) state.SkipWithError("DGifSlurp failed");
    }
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(picture.width) * picture.height, benchmark::Counter::kIsIterationInvariantRate);
}

// Keeps each run's CPU time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred)
                seconds[run.benchmark_name()] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<BenchPicture> pictures;
    for (const char* kind : {"photo", "noise"}) {
        pictures.push_back(make_picture(kind, 1024, 768));
        pictures.push_back(make_picture(kind, 1280, 1024));
    }
    for (const BenchPicture& picture : pictures) {
        benchmark::RegisterBenchmark(("gif_decode/" + picture.name).c_str(), bm_gif_decode, picture)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("giflib_DGifSlurp/" + picture.name).c_str(), bm_giflib, picture)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nSpeed of gif_decode (into video memory) relative to giflib DGifSlurp (into memory), CPU time:\n");
    for (const BenchPicture& picture : pictures) {
        auto ours = reporter.seconds.find("gif_decode/" + picture.name);
        auto theirs = reporter.seconds.find("giflib_DGifSlurp/" + picture.name);
        if (ours == reporter.seconds.end() || theirs == reporter.seconds.end()) continue;
        double ratio = theirs->second / ours->second;
        std::printf("  %-16s giflib / gif_decode = %.2f  (%s)\n", picture.name.c_str(), ratio,
                    ratio >= 1.0 ? "gif_decode at least as fast" : "gif_decode SLOWER");
    }
    benchmark::Shutdown();
    return 0;
}
