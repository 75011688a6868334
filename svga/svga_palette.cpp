// Loading the colour table (DAC) at the start of a vertical retrace, so the
// change never shows half-way down the screen.
#include "svga/svga.h"
#include "svga/svga_internal.h"

namespace {

// Each poll is one bus cycle (about 1 us): 100000 polls are six to seven
// frames, far more than any retrace wait takes.  A card that never shows a
// retrace cannot hold the program longer than that.
constexpr uint32_t RETRACE_POLL_LIMIT = 100000;

void retrace_wait(bool in_retrace) {
    for (uint32_t polls = 0; polls < RETRACE_POLL_LIMIT; ++polls)
        if (((port_in(PORT_VGA_INPUT_STATUS) & VGA_STATUS_RETRACE) != 0) == in_retrace) return;
}

}  // namespace

void svga_set_palette(const uint8_t* rgb, uint16_t first, uint16_t count) {
    retrace_wait(false);  // a retrace already in progress is let pass
    retrace_wait(true);   // the next one begins
    BiosRegs regs{};
    regs.ax = 0x1012;  // set a block of DAC registers
    regs.bx = first;
    regs.cx = count;
    regs.buffer = const_cast<uint8_t*>(rgb);  // the BIOS only reads the block
    bios_video(regs);
}

void svga_fade_palette(const uint8_t* rgb, bool up) {
    uint8_t step_palette[768];
    for (uint16_t i = 0; i <= SVGA_FADE_STEPS; ++i) {
        uint16_t k = up ? i : static_cast<uint16_t>(SVGA_FADE_STEPS - i);
        for (int j = 0; j < 768; ++j) step_palette[j] = static_cast<uint8_t>(rgb[j] * k / SVGA_FADE_STEPS);
        svga_set_palette(step_palette, 0, 256);
    }
}
