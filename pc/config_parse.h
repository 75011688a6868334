// Number parsing shared by the configuration readers.
#pragma once

#include <cstdint>
#include <string>

// A whole decimal number of up to nine digits, nothing else.
bool config_parse_unsigned(const std::string& text, uint32_t& value);
