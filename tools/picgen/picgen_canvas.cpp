// The picture, its colours, the dithered ramps and the random numbers
// that the generators share.
#include "picgen_canvas.h"

#include <algorithm>
#include <cmath>

// Components are clamped to 0-1, scaled to 0-63 and rounded, so 0.5 gives 31.5, rounded to 32.
void Picture::colour(int index, double r, double g, double b) {
    auto component = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 63)); };
    palette[index * 3] = component(r);
    palette[index * 3 + 1] = component(g);
    palette[index * 3 + 2] = component(b);
}

Rgb rgb_mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double dither_threshold(int x, int y) {
    static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The sixteen entries give thresholds from 1/32 to 31/32, repeating every four pixels in each
    // direction.
    return (BAYER[y & 3][x & 3] + 0.5) / 16.0;
}

int ramp_index(double value, int count, int x, int y) {
    double position = std::clamp(value, 0.0, 1.0) * (count - 1);
    int low = static_cast<int>(position);
    // With count 64 and value 0.5 the position is 31.5, so the half of the cells whose threshold
    // is under 0.5 take 32 and the rest take 31.
    return std::min(count - 1, low + (position - low > dither_threshold(x, y) ? 1 : 0));
}

double Random::next() {
    // This is a 32-bit linear congruential step; the top 24 bits over 2^24 land in [0, 1).
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
}
