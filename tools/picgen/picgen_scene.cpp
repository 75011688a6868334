// A rendered scene: three balls on an endless chequered floor under a
// banded evening sky, traced ray by ray.  The sky is painted with palette
// entries 4 to 16 only, band after band, and the mirror ball shows it
// again, so any change to those entries runs across the picture.
//
// Palette: 0 black, 4-16 sky bands (zenith to horizon), then shade ramps of
// 40 entries for the light tiles, dark tiles, red ball and gold ball.
#include <algorithm>
#include <cmath>

#include "picgen_scene.h"

namespace {

constexpr int SKY_FIRST = 4, SKY_COUNT = 13;
constexpr int RAMP_COUNT = 40;
constexpr int RAMP_FIRST = 17;
enum Material { SKY, TILE_LIGHT, TILE_DARK, BALL_RED, BALL_GOLD, MIRROR };

struct Vec {
    double x, y, z;
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator*(double k) const { return {x * k, y * k, z * k}; }
    double dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec unit() const { return *this * (1 / std::sqrt(dot(*this))); }
};

struct Ball {
    Vec centre;
    double radius;
    Material material;
};

const Ball BALLS[] = {
    {{-1.45, 0.7, 0.6}, 0.7, BALL_RED},
    {{0.75, 1.0, 1.4}, 1.0, MIRROR},
    {{0.05, 0.38, -0.75}, 0.38, BALL_GOLD},
};

// What a ray sees: a material and, for shaded ones, a light level 0-1; for
// the sky, the band position 0 (zenith) to 1 (horizon).
struct Seen {
    Material material;
    double value;
};

double hit_ball(const Vec& origin, const Vec& dir, const Ball& b) {
    Vec oc = origin - b.centre;
    double half_b = oc.dot(dir), c = oc.dot(oc) - b.radius * b.radius;
    double disc = half_b * half_b - c;
    if (disc < 0) return -1;
    double t = -half_b - std::sqrt(disc);
    return t > 1e-6 ? t : -1;
}

bool in_shadow(const Vec& point, const Vec& light) {
    for (const Ball& b : BALLS)
        if (hit_ball(point, light, b) > 0) return true;
    return false;
}

double shade(const Vec& point, const Vec& normal, const Vec& dir, const Vec& light) {
    double diffuse = in_shadow(point, light) ? 0 : std::max(0.0, normal.dot(light));
    Vec reflected = dir - normal * (2 * dir.dot(normal));
    double specular = diffuse > 0 ? std::pow(std::max(0.0, reflected.dot(light)), 40) : 0;
    return std::min(1.0, 0.16 + 0.64 * diffuse + 0.2 * specular);
}

Seen trace(const Vec& origin, const Vec& dir, const Vec& light, int depth) {
    double nearest = 1e9;
    const Ball* ball = nullptr;
    for (const Ball& b : BALLS) {
        double t = hit_ball(origin, dir, b);
        if (t > 0 && t < nearest) nearest = t, ball = &b;
    }
    double floor_t = dir.y < 0 ? -origin.y / dir.y : -1;
    if (ball && (floor_t < 0 || nearest < floor_t)) {
        Vec point = origin + dir * nearest;
        Vec normal = (point - ball->centre).unit();
        if (ball->material == MIRROR && depth < 3) {
            Seen seen = trace(point, (dir - normal * (2 * dir.dot(normal))).unit(), light, depth + 1);
            if (seen.material != SKY) seen.value *= 0.85;
            return seen;
        }
        return {ball->material, shade(point, normal, dir, light)};
    }
    if (floor_t > 0) {
        Vec point = origin + dir * floor_t;
        bool light_tile = (static_cast<int>(std::floor(point.x)) + static_cast<int>(std::floor(point.z))) & 1;
        double fade = std::exp(-floor_t * 0.06);  // far tiles sink into the dusk
        return {light_tile ? TILE_LIGHT : TILE_DARK, shade(point, {0, 1, 0}, dir, light) * fade};
    }
    return {SKY, 1 - std::clamp(std::asin(dir.y) / 0.9, 0.0, 1.0)};
}

void scene_palette(const Description& d, Picture& p) {
    Rgb zenith = d.colour("sky_zenith"), horizon = d.colour("sky_horizon");
    for (int i = 0; i < SKY_COUNT; ++i) {
        Rgb c = rgb_mix(zenith, horizon, i / double(SKY_COUNT - 1));
        p.colour(SKY_FIRST + i, c.r, c.g, c.b);
    }
    const char* ramps[] = {"tile_light", "tile_dark", "ball_red", "ball_gold"};
    for (int r = 0; r < 4; ++r) {
        Rgb base = d.colour(ramps[r]);
        for (int i = 0; i < RAMP_COUNT; ++i) {
            double t = i / double(RAMP_COUNT - 1);
            // Up to 0.8 the colour brightens; above it a highlight whitens it.
            Rgb c = t < 0.8 ? Rgb{base.r * t / 0.8, base.g * t / 0.8, base.b * t / 0.8}
                            : rgb_mix(base, {1, 1, 1}, (t - 0.8) / 0.2);
            p.colour(RAMP_FIRST + r * RAMP_COUNT + i, c.r, c.g, c.b);
        }
    }
}

int seen_index(const Seen& seen, int x, int y) {
    if (seen.material == SKY) return SKY_FIRST + ramp_index(seen.value, SKY_COUNT, x, y);
    return RAMP_FIRST + (seen.material - TILE_LIGHT) * RAMP_COUNT + ramp_index(seen.value, RAMP_COUNT, x, y);
}

}  // namespace

void generate_scene(const Description& d, Picture& p) {
    scene_palette(d, p);
    Vec eye{0, d.number("eye_height"), -5};
    Vec light = Vec{-0.6, 1.0, -0.45}.unit();
    const double tilt = d.number("tilt");
    for (int y = 0; y < PIC_HEIGHT; ++y)
        for (int x = 0; x < PIC_WIDTH; ++x) {
            // 2x2 samples: the material most samples see, at their mean level.
            Seen samples[4];
            for (int s = 0; s < 4; ++s) {
                double sx = (x + 0.25 + 0.5 * (s & 1) - PIC_WIDTH / 2.0) / PIC_WIDTH * 1.6;
                double sy = -(y + 0.25 + 0.5 * (s >> 1) - PIC_HEIGHT / 2.0) / PIC_WIDTH * 1.6 * 1.2 + tilt;
                samples[s] = trace(eye, Vec{sx, sy, 1}.unit(), light, 0);
            }
            Material best = samples[0].material;
            int best_count = 0;
            for (int s = 0; s < 4; ++s) {
                int count = 0;
                for (int t = 0; t < 4; ++t) count += samples[t].material == samples[s].material;
                if (count > best_count) best_count = count, best = samples[s].material;
            }
            double sum = 0;
            for (int s = 0; s < 4; ++s)
                if (samples[s].material == best) sum += samples[s].value;
            p.set(x, y, seen_index({best, sum / best_count}, x, y));
        }
}
