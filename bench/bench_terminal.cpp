// The terminal's cost for a palette animation: a picture whose upper half
// (a banded sky) cycles its colours every frame while the lower half stays,
// drawn in each kind of terminal picture.  Reports the time to make a
// frame's text and the bytes a frame sends (the terminal must take them
// within a frame, 40 ms, for the animation to stay smooth).
#include <benchmark/benchmark.h>

#include "pc/frontends/frontends.h"

namespace {

constexpr uint32_t WIDTH = 320, HEIGHT = 200;

ScreenImage sky_frame(int frame) {
    ScreenImage image;
    image.width = WIDTH;
    image.height = HEIGHT;
    image.text = false;
    image.rgb.resize(WIDTH * HEIGHT * 3);
    for (uint32_t y = 0; y < HEIGHT; ++y)
        for (uint32_t x = 0; x < WIDTH; ++x) {
            uint8_t* p = &image.rgb[(y * WIDTH + x) * 3];
            if (y < HEIGHT / 2) {
                uint32_t band = (y / 4 + static_cast<uint32_t>(frame)) % 16;
                p[0] = static_cast<uint8_t>(band * 8);
                p[1] = static_cast<uint8_t>(64 + band * 8);
                p[2] = static_cast<uint8_t>(128 + band * 8);
            } else {
                p[0] = static_cast<uint8_t>(x % 64 < 32 ? 40 : 0);
                p[1] = static_cast<uint8_t>(100 + y % 50);
                p[2] = 20;
            }
        }
    return image;
}

void BM_PaletteAnimation(benchmark::State& state) {
    auto kind = static_cast<TerminalGraphics>(state.range(0));
    int cols = static_cast<int>(state.range(1)), rows = static_cast<int>(state.range(2));
    MachineConfig config;
    config.terminal_graphics = kind;
    TerminalPictures pictures;
    terminal_pictures_start(pictures, config);
    if (pictures.kind != kind) {
        state.SkipWithError("no terminal graphics library");
        return;
    }
    std::vector<ScreenImage> frames;
    for (int f = 0; f < 16; ++f) frames.push_back(sky_frame(f));
    TerminalCanvas canvas;
    terminal_pictures_draw(pictures, canvas, frames[0], cols, rows);
    size_t bytes = 0;
    int frame = 1;
    for (auto _ : state) {
        std::string text = terminal_pictures_draw(pictures, canvas, frames[frame++ % 16], cols, rows);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes_per_frame"] = benchmark::Counter(static_cast<double>(bytes) / state.iterations());
    terminal_pictures_stop(pictures);
}

constexpr int HALF_BLOCKS = static_cast<int>(TerminalGraphics::half_blocks);
constexpr int SYMBOLS = static_cast<int>(TerminalGraphics::symbols);
constexpr int SIXEL = static_cast<int>(TerminalGraphics::sixel);
constexpr int KITTY = static_cast<int>(TerminalGraphics::kitty);

BENCHMARK(BM_PaletteAnimation)
    ->ArgNames({"kind", "cols", "rows"})
    ->Args({HALF_BLOCKS, 80, 24})
    ->Args({HALF_BLOCKS, 200, 60})
    ->Args({SYMBOLS, 80, 24})
    ->Args({SYMBOLS, 200, 60})
    ->Args({SIXEL, 80, 24})
    ->Args({SIXEL, 200, 60})
    ->Args({KITTY, 200, 60})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
