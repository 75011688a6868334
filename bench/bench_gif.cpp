// The GIF decoder against giflib on a corpus of eleven pictures made here,
// 320x200 to 1280x1024: photographic-looking ones, flat shapes, pure noise,
// an interlaced one, a 16-colour one and one whose table fills without a
// clear code.  gif_decode draws each into video memory of a screen of its
// size; the peer decodes the same file with giflib's DGifSlurp and copies
// the rows into a screen buffer, so both end with the same pixels on a
// screen.  Both read the file.
//
// Every benchmark runs several repetitions, interleaved at random across
// all of them in this one process, so that a slow spell of the shared
// machine touches both sides alike.  At the end the ratio giflib time /
// gif_decode time (median CPU time per decode) is printed for each picture,
// and the median of those ratios: 2 means gif_decode takes half the time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "picture/gif_reference.h"
#include "picture/gif_test_support.h"
#include "tools/gif_writer.h"

namespace {

// The decoder's memory: the stream buffer and the LZW table.
constexpr uint32_t DECODER_MEMORY_KB = 58;
constexpr int REPETITIONS = 9;

struct BenchPicture {
    std::string name;
    uint16_t width, height;
    std::string path;
};

uint32_t next_random(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state;
}

// Soft shapes and gradients with a little sensor noise, 256 colours.
std::vector<uint8_t> photographic(uint16_t width, uint16_t height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    uint32_t state = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double fx = x / static_cast<double>(width), fy = y / static_cast<double>(height);
            double v = 100 + 60 * std::sin(fx * 7.0 + std::cos(fy * 5.0)) + 50 * std::cos(fy * 9.0 - fx * 3.0) +
                       40 * std::exp(-((fx - 0.6) * (fx - 0.6) + (fy - 0.4) * (fy - 0.4)) * 20);
            int noise = static_cast<int>(next_random(state) >> 30) - 1;  // -1 to 2
            pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(std::clamp(static_cast<int>(v) + noise, 0, 255));
        }
    return pixels;
}

// Large areas of one colour: bands, blocks and a disc, as drawings and
// screenshots have.
std::vector<uint8_t> flat(uint16_t width, uint16_t height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int dx = x - width / 2, dy = y - height / 2;
            bool disc = dx * dx + dy * dy < (height / 3) * (height / 3);
            int colour = disc ? 200 : (x / 96 + (y / 64) * 5) % 12;
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(colour);
        }
    return pixels;
}

std::vector<uint8_t> noisy(uint16_t width, uint16_t height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    uint32_t state = 7;
    for (uint8_t& p : pixels) p = static_cast<uint8_t>(next_random(state) >> 24);
    return pixels;
}

// Sixteen colours in diagonal bands, with a pixel of noise here and there.
std::vector<uint8_t> sixteen_colours(uint16_t width, uint16_t height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    uint32_t state = 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t r = next_random(state);
            pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>((r >> 28) < 2 ? (r >> 16) & 15 : ((x + y) / 24) & 15);
        }
    return pixels;
}

enum class Layout { plain, interlaced, deferred_clear };

BenchPicture make_picture(const char* kind, uint16_t width, uint16_t height, Layout layout = Layout::plain) {
    std::string name = std::string(kind) + "_" + std::to_string(width) + "x" + std::to_string(height);
    GifWriterImage image;
    image.width = width;
    image.height = height;
    std::string k = kind;
    image.pixels = k == "flat"    ? flat(width, height)
                   : k == "noise" ? noisy(width, height)
                   : k == "16col" ? sixteen_colours(width, height)
                                  : photographic(width, height);
    if (layout == Layout::interlaced) {
        image.interlaced = true;
        name += "_interlaced";
    } else if (layout == Layout::deferred_clear) {
        image.clear_when_full = false;
        name += "_deferred_clear";
    }
    GifWriterPicture picture;
    picture.width = width;
    picture.height = height;
    picture.global_table = gif_writer_colours(k == "16col" ? 16 : 256);
    picture.images.push_back(image);
    return {name, width, height, gif_test_file(name + ".gif", gif_writer_write(picture))};
}

std::vector<BenchPicture> corpus() {
    return {
        make_picture("photo", 320, 200),
        make_picture("photo", 640, 480),
        make_picture("photo", 1024, 768),
        make_picture("photo", 1280, 1024),
        make_picture("flat", 640, 400),
        make_picture("flat", 1280, 1024),
        make_picture("noise", 800, 600),
        make_picture("noise", 1280, 1024),
        make_picture("photo", 1024, 768, Layout::interlaced),
        make_picture("16col", 800, 600),
        make_picture("photo", 1280, 1024, Layout::deferred_clear),
    };
}

void bm_gif_decode(benchmark::State& state, const BenchPicture& picture) {
    MachineConfig config = test_config("vesa:2048");
    config.memory_kb = DECODER_MEMORY_KB;
    gif_test_boot(config);
    if (!gif_test_enter_screen(picture.width, picture.height)) state.SkipWithError("no mode of that size");
    for (auto _ : state) {
        int16_t result = gif_decode(picture.path.c_str(), 0, 0);
        if (result != GIF_OK) state.SkipWithError(("gif_decode returned " + std::to_string(result)).c_str());
    }
}

void bm_giflib(benchmark::State& state, const BenchPicture& picture) {
    std::vector<uint8_t> screen(static_cast<size_t>(picture.width) * picture.height);
    for (auto _ : state) {
        long pixels = gif_reference_slurp_file(picture.path.c_str(), screen.data(), picture.width, picture.height);
        if (pixels != static_cast<long>(picture.width) * picture.height) state.SkipWithError("DGifSlurp failed");
        benchmark::DoNotOptimize(screen.data());
    }
}

// Keeps the CPU time per decode of every repetition, by benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, std::vector<double>> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                seconds[run.run_name.function_name].push_back(run.cpu_accumulated_time /
                                                              static_cast<double>(run.iterations));
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Random interleaving unless the command line says otherwise.
std::vector<char*> arguments_with_interleaving(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    bool given = std::any_of(args.begin(), args.end(),
                             [](const char* a) { return std::strstr(a, "random_interleaving") != nullptr; });
    if (!given) args.insert(args.begin() + 1, interleave);
    return args;
}

void print_ratios(const std::vector<BenchPicture>& pictures, RatioReporter& reporter) {
    std::printf(
        "\ngif_decode (into video memory) against giflib DGifSlurp (into a screen buffer),\n"
        "giflib time / gif_decode time, median CPU time of %d interleaved repetitions:\n",
        REPETITIONS);
    std::vector<double> ratios;
    for (const BenchPicture& picture : pictures) {
        auto& ours = reporter.seconds["gif_decode/" + picture.name];
        auto& theirs = reporter.seconds["giflib/" + picture.name];
        if (ours.empty() || theirs.empty()) continue;
        double ratio = median(theirs) / median(ours);
        ratios.push_back(ratio);
        std::printf("  %-34s %5.2fx  (gif_decode %7.3f ms, giflib %7.3f ms)\n", picture.name.c_str(), ratio,
                    median(ours) * 1e3, median(theirs) * 1e3);
    }
    if (!ratios.empty()) std::printf("  %-34s %5.2fx\n", "median of the per-file ratios", median(ratios));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<BenchPicture> pictures = corpus();
    for (const BenchPicture& picture : pictures) {
        benchmark::RegisterBenchmark(("gif_decode/" + picture.name).c_str(), bm_gif_decode, picture)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(REPETITIONS);
        benchmark::RegisterBenchmark(("giflib/" + picture.name).c_str(), bm_giflib, picture)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(REPETITIONS);
    }
    std::vector<char*> args = arguments_with_interleaving(argc, argv);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratios(pictures, reporter);
    benchmark::Shutdown();
    return 0;
}
