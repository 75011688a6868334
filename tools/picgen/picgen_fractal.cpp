// A view into the Mandelbrot set: every point outside the set is coloured
// by how fast it escapes (the smoothed escape count), along a looping band
// of colours; points inside stay black.
//
// Palette: 0 black (inside), 1-255 the band, blended between the
// description's colour stops and back to the first.
#include <cmath>
#include <complex>
#include <vector>

#include "picgen_fractal.h"

namespace {

constexpr int BAND_FIRST = 1, BAND_COUNT = 255;

// Escape count with the fraction that makes the bands smooth; -1 inside.
double escape(std::complex<double> c, int limit) {
    std::complex<double> z = 0;
    for (int i = 0; i < limit; ++i) {
        z = z * z + c;
        double m = std::norm(z);
        if (m > 256) return i + 1 - std::log2(std::log2(m) / 2);
    }
    return -1;
}

}  // namespace

void generate_fractal(const Description& d, Picture& p) {
    std::vector<Rgb> stops;
    for (int i = 1; d.values.count("stop" + std::to_string(i)); ++i)
        stops.push_back(d.colour("stop" + std::to_string(i)));
    for (int i = 0; i < BAND_COUNT; ++i) {
        double t = i * stops.size() / double(BAND_COUNT);
        size_t k = static_cast<size_t>(t);
        Rgb c = rgb_mix(stops[k % stops.size()], stops[(k + 1) % stops.size()], t - k);
        p.colour(BAND_FIRST + i, c.r, c.g, c.b);
    }
    const double cx = d.number("centre_x"), cy = d.number("centre_y"), width = d.number("width");
    const int limit = static_cast<int>(d.number("iterations"));
    const double density = d.number("band_per_escape");
    const double step = width / PIC_WIDTH;
    // The VGA's 320x200 pixels are taller than wide (4:3 screen), so rows
    // step 1.2 times further than columns.
    for (int y = 0; y < PIC_HEIGHT; ++y)
        for (int x = 0; x < PIC_WIDTH; ++x) {
            double sum = 0;
            int inside = 0;
            for (int s = 0; s < 4; ++s) {  // 2x2 samples a pixel
                double sx = x + 0.25 + 0.5 * (s & 1), sy = y + 0.25 + 0.5 * (s >> 1);
                double e = escape({cx + (sx - PIC_WIDTH / 2) * step, cy + (sy - PIC_HEIGHT / 2) * step * 1.2}, limit);
                if (e < 0) ++inside;
                else sum += e;
            }
            if (inside >= 3) {
                p.set(x, y, 0);
                continue;
            }
            double band = std::log(1 + sum / (4 - inside)) * density;
            double position = std::fmod(band, 1.0) * BAND_COUNT;
            int index = static_cast<int>(position) + (position - std::floor(position) > dither_threshold(x, y) ? 1 : 0);
            p.set(x, y, BAND_FIRST + index % BAND_COUNT);
        }
}
