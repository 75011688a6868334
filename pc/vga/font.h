// The card's character shapes in code page 437 order, one byte per glyph
// row, bit 7 the leftmost pixel.  Made at build time by tools/fontembed
// from the VGA-style Linux console fonts.
#pragma once

#include <cstdint>

extern const uint8_t VGA_FONT_8X16[256 * 16];
extern const uint8_t VGA_FONT_8X14[256 * 14];
extern const uint8_t VGA_FONT_8X8[256 * 8];
