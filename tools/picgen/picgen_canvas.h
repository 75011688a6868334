// What every picture generator draws on: a 320x200 picture of palette
// indexes with its 256-entry palette (6-bit components), colours to mix,
// dithered ramps and reproducible random numbers.
#pragma once

#include <cstdint>
#include <vector>

constexpr int PIC_WIDTH = 320;
constexpr int PIC_HEIGHT = 200;

struct Picture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(PIC_WIDTH * PIC_HEIGHT, 0);
    uint8_t palette[768] = {};

    void set(int x, int y, int index) { pixels[y * PIC_WIDTH + x] = static_cast<uint8_t>(index); }
    int get(int x, int y) const { return pixels[y * PIC_WIDTH + x]; }
    // Sets an entry from 0.0-1.0 components.
    void colour(int index, double r, double g, double b);
};

struct Rgb {
    double r, g, b;
};
Rgb rgb_mix(const Rgb& a, const Rgb& b, double t);

// Ordered dithering: a threshold in [0, 1) for the pixel, so that a value
// between two ramp entries picks either in the right proportion.
double dither_threshold(int x, int y);
// A position on a ramp of `count` entries from a value in [0, 1].
int ramp_index(double value, int count, int x, int y);

// Reproducible pseudo-random numbers for the generators.
struct Random {
    uint32_t state;
    double next();  // [0, 1)
};
