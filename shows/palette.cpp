#include "shows/palette.h"

#include <cstring>

#include "pc/pc.h"

uint8_t* palette_fade_buffer = nullptr;

void palette_upload(uint16_t first, uint16_t last, const uint8_t* palette) {
    // A retrace under way runs out first, so the writes start at the
    // beginning of the next one.
    while (port_in(PORT_VGA_INPUT_STATUS) & VGA_STATUS_RETRACE) {
    }
    while (!(port_in(PORT_VGA_INPUT_STATUS) & VGA_STATUS_RETRACE)) {
    }
    port_out(PORT_VGA_DAC_WRITE_INDEX, static_cast<uint8_t>(first));
    int_disable();
    for (uint32_t i = first * 3u; i < (last + 1u) * 3u; ++i) port_out(PORT_VGA_DAC_DATA, palette[i]);
    int_enable();
}

bool palette_reserve_fade() {
    if (!palette_fade_buffer) palette_fade_buffer = static_cast<uint8_t*>(dos_alloc(PALETTE_BYTES));
    return palette_fade_buffer != nullptr;
}

void palette_fade_in(const uint8_t* target) {
    // Without memory for the working buffer the picture is shown at once.
    if (!palette_reserve_fade()) {
        palette_upload(0, 255, target);
        return;
    }
    uint8_t* work = palette_fade_buffer;
    std::memcpy(work, target, PALETTE_BYTES);
    for (uint16_t step = 0; step < PALETTE_FADE_STEPS; ++step) {
        // target x step stays below 64 x 100, well inside 16 bits.
        for (uint32_t j = 0; j < PALETTE_BYTES; ++j)
            work[j] = static_cast<uint8_t>(static_cast<uint16_t>(target[j] * step) / PALETTE_FADE_STEPS);
        palette_upload(0, 255, work);
    }
}
