// What a monitor's frame costs: rendering the screen after a palette change
// (mode 13h and the 80x25 text screen), and the window's whole frame (the
// picture scaled to a 1280x960 window), against finding that nothing
// changed since the last render, which is all an idle frame does.
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/frontends/frontends.h"
#include "pc/pc.h"
#include "pc/screen.h"
#include "test_machine.h"

namespace {

void set_mode(uint16_t mode) {
    test_boot();
    BiosRegs regs{};
    regs.ax = mode;
    bios_video(regs);
    for (uint32_t i = 0; i < 64000; ++i) mem_write8(0xA000, static_cast<uint16_t>(i), static_cast<uint8_t>(i));
}

void BM_FrameAfterPaletteChange(benchmark::State& state) {
    set_mode(static_cast<uint16_t>(state.range(0)));
    ScreenImage image;
    uint8_t level = 0;
    for (auto _ : state) {
        port_out(0x3C8, 1);
        for (int c = 0; c < 3; ++c) port_out(0x3C9, level++ & 0x3F);
        screen_render(image);
        benchmark::DoNotOptimize(image.rgb.data());
    }
}
BENCHMARK(BM_FrameAfterPaletteChange)->Arg(0x13)->Arg(0x03);

void BM_WindowFrameAfterPaletteChange(benchmark::State& state) {
    set_mode(static_cast<uint16_t>(state.range(0)));
    constexpr uint32_t WINDOW_W = 1280, WINDOW_H = 960;
    ScreenImage image;
    SharpScaler scaler;
    std::vector<uint32_t> pixels, window(WINDOW_W * WINDOW_H);
    uint8_t level = 0;
    for (auto _ : state) {
        port_out(0x3C8, 1);
        for (int c = 0; c < 3; ++c) port_out(0x3C9, level++ & 0x3F);
        screen_render_indexes(image);
        pixels.resize(image.indexes.size());
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = image.palette[image.indexes[i]];
        frontend_sharp_prepare(scaler, image.width, image.height, WINDOW_W, WINDOW_H);
        frontend_sharp_scale(scaler, pixels.data(), reinterpret_cast<uint8_t*>(window.data()), WINDOW_W * 4);
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(BM_WindowFrameAfterPaletteChange)->Arg(0x13)->Arg(0x03);

void BM_FrameWithoutChange(benchmark::State& state) {
    set_mode(static_cast<uint16_t>(state.range(0)));
    ScreenImage image;
    screen_render(image);
    uint64_t rendered_at = screen_changes();
    for (auto _ : state) {
        if (screen_changes() != rendered_at) {
            screen_render(image);
            rendered_at = screen_changes();
        }
        benchmark::DoNotOptimize(rendered_at);
    }
}
BENCHMARK(BM_FrameWithoutChange)->Arg(0x13)->Arg(0x03);

}  // namespace

BENCHMARK_MAIN();
