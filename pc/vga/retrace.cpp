// Input status 1 (0x3DA in colour, 0x3BA in mono): bit 3 is set during the
// vertical retrace, bit 0 too (the display is not being drawn).  The
// retrace comes at the mode's refresh rate on the virtual clock and lasts
// two scan lines, as on a VGA: 449 lines a frame at 70 Hz, 525 at 60 Hz,
// about 64 us either way.  Reading the port also resets the attribute
// controller's index/data flip-flop.  Polling loops jump to the next edge
// through the port's next_change.
#include "../clock.h"
#include "../ports.h"
#include "card.h"

namespace {

constexpr uint64_t RETRACE_LINES = 2;

struct RetraceTiming {
    uint64_t frame_ns;
    uint64_t retrace_ns;
};

RetraceTiming retrace_timing() {
    uint32_t hz = vga_refresh_hz();
    uint64_t frame = 1'000'000'000ull / hz;
    uint64_t lines_per_frame = hz == 70 ? 449 : 525;
    return {frame, frame * RETRACE_LINES / lines_per_frame};
}

// The retrace closes each frame: [frame end - retrace, frame end).
bool retrace_active(uint64_t now, const RetraceTiming& t) { return now % t.frame_ns >= t.frame_ns - t.retrace_ns; }

bool status_port_active(uint16_t port) { return ((vga.regs.misc & 0x01) ? 0x3DA : 0x3BA) == port; }

uint8_t status_read(uint16_t port) {
    if (!status_port_active(port)) return 0xFF;
    vga_attr_reset_flip_flop();
    return retrace_active(clock_now(), retrace_timing()) ? 0x09 : 0x00;
}

uint64_t status_next_change(uint16_t port) {
    if (!status_port_active(port)) return CLOCK_NEVER;
    RetraceTiming t = retrace_timing();
    uint64_t now = clock_now();
    uint64_t frame_start = now - now % t.frame_ns;
    if (retrace_active(now, t)) return frame_start + t.frame_ns;
    return frame_start + t.frame_ns - t.retrace_ns;
}

}  // namespace

void vga_retrace_map() {
    ports_map(0x3BA, 0x3BA, status_read, nullptr, status_next_change);
    ports_map(0x3DA, 0x3DA, status_read, nullptr, status_next_change);
}
