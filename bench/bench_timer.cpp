// Virtual time on a headless machine: the clock jumps from event to event,
// so 60 virtual seconds of timer interrupts at 36.4 Hz (2184 of them), or a
// pause of 3 virtual seconds with only the BIOS tick running, should take
// well under a second of wall time.
#include <benchmark/benchmark.h>

#include "pc/pc.h"
#include "test_machine.h"

namespace {

int interrupts = 0;
void timer_handler() {
    ++interrupts;
    port_out(0x20, 0x20);
}

void BM_SixtyVirtualSecondsOfTimerInterrupts(benchmark::State& state) {
    for (auto _ : state) {
        test_boot();
        interrupts = 0;
        int_set_vector(8, timer_handler);
        port_out(0x43, 0x34);
        port_out(0x40, 0x00);
        port_out(0x40, 0x80);
        dos_pause_ms(60000);
        benchmark::DoNotOptimize(interrupts);
    }
    state.counters["interrupts"] = interrupts;
}
BENCHMARK(BM_SixtyVirtualSecondsOfTimerInterrupts)->Unit(benchmark::kMillisecond);

void BM_ThreeVirtualSecondsPaused(benchmark::State& state) {
    test_boot();
    for (auto _ : state) dos_pause_ms(3000);
}
BENCHMARK(BM_ThreeVirtualSecondsPaused)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
