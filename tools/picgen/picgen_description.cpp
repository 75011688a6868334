// Reading a description and the values the generators ask of it.
#include "picgen_description.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

std::string trim(std::string s) {
    // A blank string ends up empty: this erase removes everything, and on the next line npos + 1
    // wraps to 0.
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
    return s;
}

}  // namespace

double Description::number(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) {
        std::fprintf(stderr, "picgen: the description has no \"%s\"\n", key.c_str());
        std::exit(1);
    }
    // Text that is not a number reads as 0 rather than ending the tool.
    return std::atof(it->second.c_str());
}

Rgb Description::colour(const std::string& key) const {
    auto it = values.find(key);
    Rgb c{0, 0, 0};
    if (it == values.end() || std::sscanf(it->second.c_str(), "%lf %lf %lf", &c.r, &c.g, &c.b) != 3) {
        std::fprintf(stderr, "picgen: the description has no colour \"%s\"\n", key.c_str());
        std::exit(1);
    }
    // Scales the 0-63 components down to 0-1, so 63 gives 1.0.
    return {c.r / 63, c.g / 63, c.b / 63};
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
        // Everything from '#' on is dropped first; lines without '=' are skipped, and a repeated
        // key keeps its last value.
        line = line.substr(0, line.find('#'));
        size_t eq = line.find('=');
        if (eq != std::string::npos) d.values[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return d;
}
