#include "shows/effects.h"

#include <cstring>

#include "pc/pc.h"
#include "shows/palette.h"

const EffectPulseBytes CYCLESHOW_PASS[CYCLESHOW_PULSES] = {
    {14, 17, 16},  // entry 4 blue, 5 blue, 5 green
    {20, 21, 20},  // 6 blue, 7 red, 6 blue
    {23, 26, 27},  // 7 blue, 8 blue, 9 red
    {32, 35, 32},  // 10 blue, 11 blue, 10 blue
    {38, 38, 39},  // 12 blue, 12 blue, 13 red
    {47, 50, 47},  // 15 blue, 16 blue, 15 blue
};

const EffectPulseBytes TEXTSHOW_PASS[TEXTSHOW_PULSES] = {
    {5, 5, 5},     // entry 1 blue
    {60, 60, 61},  // 20 red, 20 red, 20 green
    {7, 7, 7},     // 2 green
    {12, 12, 12},  // 4 red
    {10, 11, 11},  // 3 green, 3 blue, 3 blue
    {15, 16, 17},  // 5 red, 5 green, 5 blue
    {7, 7, 7},     // 2 green
};

uint32_t effect_seed = EFFECT_INITIAL_SEED;
uint8_t* effect_work_palette = nullptr;
uint8_t* effect_source_palette = nullptr;
uint8_t* effect_pulse_palette = nullptr;

void effects_init() {
    effect_seed = EFFECT_INITIAL_SEED;
    effect_work_palette = nullptr;
    effect_source_palette = nullptr;
    effect_pulse_palette = nullptr;
}

bool effect_reserve_pulse() {
    if (!effect_pulse_palette) effect_pulse_palette = static_cast<uint8_t*>(dos_alloc(PALETTE_BYTES));
    return effect_pulse_palette != nullptr;
}

namespace {

uint8_t effect_scaled(uint8_t value, uint16_t percent) {
    return static_cast<uint8_t>(static_cast<uint16_t>(value * percent) / 100);
}

// Dims components a and b of `work` to `percent` of the palette's values
// and sets c to a's value dimmed alike; when b or a equals c, c's write
// comes last and wins.
void effect_dim(uint8_t* work, const uint8_t* palette, const EffectPulseBytes& bytes, uint16_t percent) {
    work[bytes.a] = effect_scaled(palette[bytes.a], percent);
    work[bytes.b] = effect_scaled(palette[bytes.b], percent);
    work[bytes.c] = effect_scaled(palette[bytes.a], percent);
}

}  // namespace

void effect_pulse(const uint8_t* target, uint16_t a, uint16_t b, uint16_t c) {
    // Without memory for its working buffer the pulse shows nothing.
    if (!effect_reserve_pulse()) return;
    uint8_t* work = effect_pulse_palette;
    std::memcpy(work, target, PALETTE_BYTES);
    // The key is only tested, never read: it also ends the show's loop.
    for (int16_t n = 100; n > 0 && !dos_key_ready(); n = static_cast<int16_t>(n - EFFECT_PULSE_STEP)) {
        effect_dim(work, target, {a, b, c}, static_cast<uint16_t>(n));
        palette_upload(0, 255, work);
    }
}

void effect_pulse_walk(uint8_t* source, uint16_t a, uint16_t b, uint16_t c) {
    effect_source_palette = source;
    uint8_t* work = effect_work_palette;
    std::memcpy(work, source, PALETTE_BYTES);
    for (int16_t n = 100; n > 0 && !dos_key_ready(); n = static_cast<int16_t>(n - EFFECT_PULSE_WALK_STEP)) {
        effect_dim(work, source, {a, b, c}, static_cast<uint16_t>(n));
        // The walk changes the source, not the working copy: its steps
        // reach the screen with the next pulse's first upload.
        for (uint16_t e = 0; e < EFFECT_WALK_ENTRIES; ++e)
            effect_walk_entry(static_cast<uint16_t>(EFFECT_WALK_FIRST_ENTRY + e));
        palette_upload(0, 255, work);
    }
}

uint16_t effect_random(uint16_t n) {
    effect_seed = effect_seed * 12312322u / 39u + 3425436u;
    return static_cast<uint16_t>(effect_seed % n);
}

void effect_walk_entry(uint16_t entry) {
    uint16_t down = effect_random(2);
    uint16_t component = effect_random(3);
    uint8_t& value = effect_source_palette[entry * 3 + component];
    value = static_cast<uint8_t>(down ? value - 1 : value + 1);
    // Stepped past either end, the component stays at it.
    if (value == 64) value = 63;
    if (value == 255) value = 0;
}

void cycleshow_pass(const uint8_t* target) {
    dos_pause_ms(EFFECT_PASS_PAUSE_MS);
    for (const EffectPulseBytes& p : CYCLESHOW_PASS) effect_pulse(target, p.a, p.b, p.c);
}

void textshow_pass(uint8_t* source) {
    for (const EffectPulseBytes& p : TEXTSHOW_PASS) effect_pulse_walk(source, p.a, p.b, p.c);
}
