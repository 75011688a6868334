// The card's output stage: the coupling capacitor's high-pass takes away a
// held offset, music passes at the amplifier's gain, and the amplifier
// clips rather than wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "fm/fm_test.h"
#include "pc/fm/fm.h"
#include "pc/fm/output_stage.h"

namespace {

std::vector<int16_t> run_stage(const std::vector<int16_t>& in) {
    FmOutputStage stage;
    fm_output_stage_reset(stage);
    std::vector<int16_t> out(in.size());
    fm_output_stage_run(stage, in.data(), out.data(), static_cast<uint32_t>(in.size()));
    return out;
}

std::vector<int16_t> sine(double hz, int amplitude, double seconds) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * FM_SAMPLE_RATE));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / FM_SAMPLE_RATE)));
    return s;
}

TEST(FmOutputStage, AHeldOffsetDiesAwayAsAKeyedOffVoiceLeavesIt) {
    // A tone that stops mid-swing and leaves its last value standing.
    std::vector<int16_t> in = sine(440, 4000, 0.5);
    in.resize(in.size() + FM_SAMPLE_RATE, 3000);
    std::vector<int16_t> out = run_stage(in);
    size_t held_from = in.size() - FM_SAMPLE_RATE;
    EXPECT_GT(peak(out, held_from, held_from + 100), 3000);   // the step itself passes
    EXPECT_LE(peak(out, held_from + FM_SAMPLE_RATE / 2), 1);  // then the offset is gone
    EXPECT_EQ(peak(run_stage(std::vector<int16_t>(1000, 0))), 0);
}

TEST(FmOutputStage, CornerLiesBetween5And20HzAndMusicPassesAtTheGain) {
    struct Case {
        double hz;
        double least, most;  // the output's amplitude over the input's
    };
    const double half_power = FM_OUTPUT_GAIN / std::sqrt(2.0);
    const Case CASES[] = {
        {5, 0, half_power},                                     // below the corner
        {20, half_power, FM_OUTPUT_GAIN},                       // above it
        {440, FM_OUTPUT_GAIN * 0.999, FM_OUTPUT_GAIN * 1.001},  // music: the gain alone
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.hz);
        std::vector<int16_t> out = run_stage(sine(c.hz, 1000, 2.0));
        double ratio = peak(out, FM_SAMPLE_RATE) / 1000.0;  // after the first second settles
        EXPECT_GE(ratio, c.least);
        EXPECT_LE(ratio, c.most);
    }
    EXPECT_GT(FM_OUTPUT_GAIN, 1.0);
}

TEST(FmOutputStage, ClipsAtTheSampleRangeInsteadOfWrapping) {
    std::vector<int16_t> out = run_stage(sine(440, 30000, 0.05));
    int16_t highest = *std::max_element(out.begin(), out.end());
    int16_t lowest = *std::min_element(out.begin(), out.end());
    EXPECT_EQ(highest, 32767);
    EXPECT_EQ(lowest, -32768);
    // Every sample keeps the sign of the tone it came from.
    std::vector<int16_t> in = sine(440, 30000, 0.05);
    for (size_t i = 0; i < in.size(); ++i) {
        if (std::abs(in[i]) > 1000) {
            EXPECT_EQ(in[i] > 0, out[i] > 0) << i;
        }
    }
}

}  // namespace
