// picgen KIND DESCRIPTION.txt PICTURE.bin PALETTE.bin
//
// KIND is landscape, fractal or scene.  Writes 64000 bytes of palette
// indexes (200 rows of 320, top row first) and a 768-byte palette.
#include "picgen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "../tool_file.h"

void Picture::colour(int index, double r, double g, double b) {
    auto component = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 63)); };
    palette[index * 3] = component(r);
    palette[index * 3 + 1] = component(g);
    palette[index * 3 + 2] = component(b);
}

Rgb rgb_mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double Description::number(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) {
        std::fprintf(stderr, "picgen: the description has no \"%s\"\n", key.c_str());
        std::exit(1);
    }
    return std::atof(it->second.c_str());
}

Rgb Description::colour(const std::string& key) const {
    auto it = values.find(key);
    Rgb c{0, 0, 0};
    if (it == values.end() || std::sscanf(it->second.c_str(), "%lf %lf %lf", &c.r, &c.g, &c.b) != 3) {
        std::fprintf(stderr, "picgen: the description has no colour \"%s\"\n", key.c_str());
        std::exit(1);
    }
    return {c.r / 63, c.g / 63, c.b / 63};
}

double dither_threshold(int x, int y) {
    static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (BAYER[y & 3][x & 3] + 0.5) / 16.0;
}

int ramp_index(double value, int count, int x, int y) {
    double position = std::clamp(value, 0.0, 1.0) * (count - 1);
    int low = static_cast<int>(position);
    return std::min(count - 1, low + (position - low > dither_threshold(x, y) ? 1 : 0));
}

double Random::next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
}

namespace {

std::string trim(std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
    return s;
}

Description read_description(const char* path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "picgen: cannot read %s\n", path);
        std::exit(1);
    }
    Description d;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        size_t eq = line.find('=');
        if (eq != std::string::npos) d.values[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: picgen landscape|fractal|scene DESCRIPTION.txt PICTURE.bin PALETTE.bin\n");
        return 2;
    }
    Description d = read_description(argv[2]);
    Picture p;
    std::string kind = argv[1];
    if (kind == "landscape") generate_landscape(d, p);
    else if (kind == "fractal") generate_fractal(d, p);
    else if (kind == "scene") generate_scene(d, p);
    else {
        std::fprintf(stderr, "picgen: no generator \"%s\"\n", argv[1]);
        return 2;
    }
    if (!tool_write_file(argv[3], p.pixels.data(), p.pixels.size()) || !tool_write_file(argv[4], p.palette, 768)) {
        std::fprintf(stderr, "picgen: cannot write the picture\n");
        return 1;
    }
    return 0;
}
