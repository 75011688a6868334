// The sound card's output stage after the FM chip: the coupling capacitor
// on its output, a first-order high-pass that takes away the offset a
// voice leaves when it is keyed off mid-swing, and the amplifier's fixed
// gain.  The chip's own samples go in; what the speakers and a recording
// get comes out.
#pragma once

#include <cstdint>

// The high-pass's corner, well below the lowest note the chip plays.
constexpr double FM_OUTPUT_CORNER_HZ = 10.0;
// The amplifier: the chip's voices are written to leave room for nine of
// them; the card brings one song's worth of them up to line level.
constexpr double FM_OUTPUT_GAIN = 2.5;

struct FmOutputStage {
    double last_in;   // the previous chip sample
    double last_out;  // the previous output before the gain
};

void fm_output_stage_reset(FmOutputStage& stage);
// Runs `count` chip samples through the stage into `out` (may be `in`),
// saturating at the 16-bit range as an amplifier clips.
void fm_output_stage_run(FmOutputStage& stage, const int16_t* in, int16_t* out, uint32_t count);
