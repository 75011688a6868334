// The card's output stage: y[n] = x[n] - x[n-1] + r * y[n-1], the one-pole
// high-pass of an RC coupling, then the amplifier's gain.
#include "output_stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fm.h"

namespace {

// The pole that puts the corner at FM_OUTPUT_CORNER_HZ for the chip's rate.
const double FM_OUTPUT_POLE = std::exp(-2.0 * std::numbers::pi * FM_OUTPUT_CORNER_HZ / FM_SAMPLE_RATE);

int16_t fm_output_amplify(double value) {
    double amplified = std::lround(value * FM_OUTPUT_GAIN);
    return static_cast<int16_t>(std::clamp(amplified, -32768.0, 32767.0));
}

}  // namespace

void fm_output_stage_reset(FmOutputStage& stage) { stage = FmOutputStage{0.0, 0.0}; }

void fm_output_stage_run(FmOutputStage& stage, const int16_t* in, int16_t* out, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        double x = in[i];
        stage.last_out = x - stage.last_in + FM_OUTPUT_POLE * stage.last_out;
        stage.last_in = x;
        out[i] = fm_output_amplify(stage.last_out);
    }
}
