// A generator's description: `key = value` lines, '#' comments.  A value
// the generator asks for and the description lacks ends the tool.
#pragma once

#include <map>
#include <string>

#include "picgen_canvas.h"

struct Description {
    std::map<std::string, std::string> values;
    double number(const std::string& key) const;
    Rgb colour(const std::string& key) const;  // "r g b", 0-63 each
};

// Reads a description file; one that cannot be read ends the tool.
Description read_description(const char* path);
