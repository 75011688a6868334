// A landscape at sundown: a graded sky with a low sun, three ranges of
// mountains, a lake that mirrors them with ripples, and dark pines on the
// near shore.
//
// Palette: 0 black, 1-64 sky, 65-72 sun, 73-144 three mountain ranges of
// 24 shades, 145-208 the lake (the sky's colours, darker), 209-224 pines,
// 225-231 stars.
#include <algorithm>
#include <cmath>

#include "picgen_landscape.h"

namespace {

constexpr int SKY = 1, SKY_COUNT = 64;
constexpr int SUN = 65, SUN_COUNT = 8;
constexpr int RANGE = 73, RANGE_COUNT = 24, RANGES = 3;
constexpr int LAKE = 145;
constexpr int PINE = 209, PINE_COUNT = 16;
constexpr int STAR = 225, STAR_COUNT = 7;

// Smooth value noise along one axis, summed over octaves: a ridge line.
double ridge(double x, uint32_t seed, int octaves) {
    double sum = 0, amplitude = 1, frequency = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        double p = x * frequency;
        int i = static_cast<int>(std::floor(p));
        double f = p - i;
        auto lattice = [&](int k) {
            uint32_t h = static_cast<uint32_t>(k) * 374761393u + seed * 668265263u + o * 2246822519u;
            h = (h ^ (h >> 13)) * 1274126177u;
            return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
        };
        double t = f * f * (3 - 2 * f);
        sum += amplitude * (lattice(i) + (lattice(i + 1) - lattice(i)) * t);
        norm += amplitude;
        amplitude *= 0.5;
        frequency *= 2.1;
    }
    return sum / norm;
}

struct Sky {
    Rgb top, middle, horizon;
    Rgb at(double t) const {  // 0 top, 1 horizon
        return t < 0.6 ? rgb_mix(top, middle, t / 0.6) : rgb_mix(middle, horizon, (t - 0.6) / 0.4);
    }
};

void landscape_palette(const Description& d, const Sky& sky, Picture& p) {
    Rgb lake = d.colour("lake");
    for (int i = 0; i < SKY_COUNT; ++i) {
        Rgb c = sky.at(i / double(SKY_COUNT - 1));
        p.colour(SKY + i, c.r, c.g, c.b);
        Rgb w = rgb_mix(c, lake, 0.45);
        p.colour(LAKE + i, w.r * 0.7, w.g * 0.7, w.b * 0.75);
    }
    Rgb sun = d.colour("sun");
    for (int i = 0; i < SUN_COUNT; ++i) {
        Rgb c = rgb_mix(sky.horizon, sun, (i + 1) / double(SUN_COUNT));
        p.colour(SUN + i, c.r, c.g, c.b);
    }
    for (int r = 0; r < RANGES; ++r) {
        std::string n = std::to_string(r + 1);
        Rgb lit = d.colour("range" + n + "_lit"), shade = d.colour("range" + n + "_shade");
        for (int i = 0; i < RANGE_COUNT; ++i) {
            Rgb c = rgb_mix(shade, lit, i / double(RANGE_COUNT - 1));
            p.colour(RANGE + r * RANGE_COUNT + i, c.r, c.g, c.b);
        }
    }
    Rgb pine = d.colour("pine");
    for (int i = 0; i < PINE_COUNT; ++i) {
        double t = 0.3 + 0.7 * i / double(PINE_COUNT - 1);
        p.colour(PINE + i, pine.r * t, pine.g * t, pine.b * t);
    }
    for (int i = 0; i < STAR_COUNT; ++i) {
        double v = 0.55 + 0.45 * i / (STAR_COUNT - 1);
        p.colour(STAR + i, v, v, v * 0.9 + 0.1);
    }
}

}  // namespace

void generate_landscape(const Description& d, Picture& p) {
    const int horizon = static_cast<int>(d.number("horizon"));
    const uint32_t seed = static_cast<uint32_t>(d.number("seed"));
    Sky sky{d.colour("sky_top"), d.colour("sky_middle"), d.colour("sky_horizon")};
    landscape_palette(d, sky, p);

    // Sky, stars and sun; the glow round the sun lifts the sky towards its
    // horizon colour.
    const double sun_x = d.number("sun_x"), sun_y = d.number("sun_y"), sun_radius = d.number("sun_radius");
    Random random{seed};
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < PIC_WIDTH; ++x) {
            double dist = std::hypot(x - sun_x, (y - sun_y) * 1.2);
            double t = std::min(1.0, y / double(horizon - 1) + 0.35 * std::exp(-dist / (sun_radius * 3.5)));
            p.set(x, y, SKY + ramp_index(t, SKY_COUNT, x, y));
            if (dist < sun_radius) p.set(x, y, SUN + ramp_index(1.0 - dist / sun_radius * 0.6, SUN_COUNT, x, y));
        }
    int stars = static_cast<int>(d.number("stars"));
    for (int s = 0; s < stars; ++s) {
        int x = static_cast<int>(random.next() * PIC_WIDTH);
        int y = static_cast<int>(random.next() * random.next() * horizon * 0.5);
        p.set(x, y, STAR + static_cast<int>(random.next() * STAR_COUNT));
    }

    // Mountain ranges, far to near: height from ridge noise, light from the
    // slope facing the sun, darker towards the foot.
    for (int r = 0; r < RANGES; ++r) {
        std::string n = std::to_string(r + 1);
        double base = d.number("range" + n + "_base"), height = d.number("range" + n + "_height");
        double scale = d.number("range" + n + "_scale");
        uint32_t range_seed = seed + r * 17;
        for (int x = 0; x < PIC_WIDTH; ++x) {
            double h = ridge(x / scale, range_seed, 7);
            double top = base - height * h * h * 1.6;
            // The broad slope, without the finest octaves, so light falls on faces
            // rather than on single columns.
            double slope = (ridge((x + 4) / scale, range_seed, 4) - ridge((x - 4) / scale, range_seed, 4)) * scale / 8;
            double facing = (x < sun_x ? 1 : -1) * slope;
            for (int y = std::max(0, static_cast<int>(top)); y < horizon; ++y) {
                double depth = (y - top) / std::max(1.0, horizon - top);
                double light = 0.55 + facing * 0.35 - depth * 0.35;
                p.set(x, y, RANGE + r * RANGE_COUNT + ramp_index(light, RANGE_COUNT, x, y));
            }
        }
    }

    // The lake mirrors what stands above the horizon, wobbling with
    // ripples that grow nearer the shore.
    for (int y = horizon; y < PIC_HEIGHT; ++y) {
        double near = (y - horizon) / double(PIC_HEIGHT - horizon);
        for (int x = 0; x < PIC_WIDTH; ++x) {
            double ripple = std::sin(y * 1.7 + std::sin(x * 0.05) * 2) * (1 + near * 5);
            int sx = std::clamp(static_cast<int>(x + ripple), 0, PIC_WIDTH - 1);
            int sy = std::clamp(2 * horizon - y - 1 + static_cast<int>(ripple * 0.3), 0, horizon - 1);
            int source = p.get(sx, sy);
            int index = LAKE + ramp_index(0.8, SKY_COUNT, x, y);
            if (source >= SKY && source < SKY + SKY_COUNT) index = LAKE + source - SKY;
            else if (source >= SUN && source < SUN + SUN_COUNT) index = ripple > 0.3 ? source : LAKE + SKY_COUNT - 1;
            else if (source >= RANGE && source < RANGE + RANGES * RANGE_COUNT)
                index =
                    source - (source - RANGE) % RANGE_COUNT + ramp_index(0.15 + 0.1 * (1 - near), RANGE_COUNT, x, y);
            p.set(x, y, index);
        }
    }

    // Pines on the near shore, left and right, lit on the side of the sun.
    int pines = static_cast<int>(d.number("pines"));
    for (int t = 0; t < pines; ++t) {
        double cx = t < pines / 2 ? random.next() * 90 : PIC_WIDTH - random.next() * 80;
        double foot = PIC_HEIGHT - random.next() * 14;
        double tall = 40 + random.next() * 55;
        for (int y = std::max(0, static_cast<int>(foot - tall)); y < PIC_HEIGHT; ++y) {
            double along = (y - (foot - tall)) / tall;
            double half = along < 1 ? along * tall * 0.22 * (0.75 + 0.25 * std::sin(along * 40)) : 2;
            for (int x = std::max(0, static_cast<int>(cx - half));
                 x <= std::min(PIC_WIDTH - 1, static_cast<int>(cx + half)); ++x) {
                double light = 0.2 + 0.5 * std::clamp((x - cx) / (half + 1) * (sun_x > cx ? 1 : -1), 0.0, 1.0);
                p.set(x, y, PINE + ramp_index(light, PINE_COUNT, x, y));
            }
        }
    }
    for (int x = 0; x < PIC_WIDTH; ++x) {
        int shore = static_cast<int>(PIC_HEIGHT - 4 - 6 * ridge(x / 40.0, seed + 99, 5));
        for (int y = shore; y < PIC_HEIGHT; ++y) p.set(x, y, PINE + ramp_index(0.15, PINE_COUNT, x, y));
    }
}
