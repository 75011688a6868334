// The palette effects of cycleshow and textshow: component pulses, the
// random walk of textshow's colours, and the passes the shows repeat until
// a key is pressed.
#pragma once

#include <cstdint>

constexpr uint32_t EFFECT_INITIAL_SEED = 453453;
constexpr uint16_t EFFECT_PULSE_STEP = 10;      // cycleshow: 100, 90, ..., 10 per cent
constexpr uint16_t EFFECT_PULSE_WALK_STEP = 2;  // textshow: 100, 98, ..., 2 per cent
constexpr uint16_t EFFECT_PASS_PAUSE_MS = 100;  // cycleshow's pause before each pass
// textshow's walk moves these three entries of its source palette.
constexpr uint16_t EFFECT_WALK_FIRST_ENTRY = 21;
constexpr uint16_t EFFECT_WALK_ENTRIES = 3;

// The three byte indexes of one pulse: a and b are dimmed, c shows a's
// value dimmed.
struct EffectPulseBytes {
    uint16_t a, b, c;
};
constexpr int CYCLESHOW_PULSES = 6;
constexpr int TEXTSHOW_PULSES = 7;
extern const EffectPulseBytes CYCLESHOW_PASS[CYCLESHOW_PULSES];
extern const EffectPulseBytes TEXTSHOW_PASS[TEXTSHOW_PULSES];

extern uint32_t effect_seed;
// textshow's working palette (its start-up buffer).
extern uint8_t* effect_work_palette;
// The palette the random walk changes: textshow's stored palette, set by
// effect_pulse_walk from its source.
extern uint8_t* effect_source_palette;
// cycleshow's pulse works in a buffer of its own, allocated once.
extern uint8_t* effect_pulse_palette;

void effects_init();
// Allocates the pulse's working buffer if it is not there yet; false when
// the memory is not there.
bool effect_reserve_pulse();
void effect_pulse(const uint8_t* target, uint16_t a, uint16_t b, uint16_t c);
void effect_pulse_walk(uint8_t* source, uint16_t a, uint16_t b, uint16_t c);
uint16_t effect_random(uint16_t n);
void effect_walk_entry(uint16_t entry);
// One run of each show's loop body.
void cycleshow_pass(const uint8_t* target);
void textshow_pass(uint8_t* source);
