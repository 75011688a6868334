/*
 * Accepts one to nine decimal digits and nothing else, which keeps every value below 10^9 and
 * inside uint32_t.
 */
#include "config_parse.h"

#include <cctype>
#include <cstdlib>

bool config_parse_unsigned(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}
