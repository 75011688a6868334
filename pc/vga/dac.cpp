// The DAC: 256 colour registers of three 6-bit components, the pel mask at
// 0x3C6, the read index at 0x3C7 (reading it gives the DAC state), the write
// index at 0x3C8 and the data port 0x3C9, where red, green and blue follow one
// another and the index moves on after each third byte.  Also the BIOS's
// default contents that a mode set loads.
#include <cstring>

#include "../ports.h"
#include "card.h"

namespace {

uint8_t dac_port_read(uint16_t port) {
    VgaDac& d = vga.dac;
    switch (port) {
    case 0x3C6: return d.mask;
    case 0x3C7: return d.reading ? 0x03 : 0x00;
    case 0x3C8: return d.write_index;
    case 0x3C9: {
        uint8_t value = d.rgb[d.read_index][d.component];
        if (++d.component == 3) {
            d.component = 0;
            ++d.read_index;
        }
        return value;
    }
    default: return 0xFF;
    }
}

void dac_port_write(uint16_t port, uint8_t value) {
    VgaDac& d = vga.dac;
    vga_dac_changed();
    switch (port) {
    case 0x3C6: d.mask = value; break;
    case 0x3C7:
        d.read_index = value;
        d.component = 0;
        d.reading = true;
        break;
    case 0x3C8:
        d.write_index = value;
        d.component = 0;
        d.reading = false;
        break;
    case 0x3C9:
        d.pending[d.component] = value & 0x3F;
        if (++d.component == 3) {
            d.component = 0;
            std::memcpy(d.rgb[d.write_index], d.pending, 3);
            ++d.write_index;
        }
        break;
    default: break;
    }
}

void dac_set(int index, uint8_t red, uint8_t green, uint8_t blue) {
    vga_dac_changed();
    vga.dac.rgb[index][0] = red;
    vga.dac.rgb[index][1] = green;
    vga.dac.rgb[index][2] = blue;
}

void dac_clear() { std::memset(vga.dac.rgb, 0, sizeof vga.dac.rgb); }

}  // namespace

void vga_dac_map() { ports_map(0x3C6, 0x3C9, dac_port_read, dac_port_write); }

// The 64 colours of the colour text modes: the attribute palette's six bits
// are red, green, blue at two-thirds (bits 2, 1, 0) and one third (bits 5,
// 4, 3) of full strength.
void vga_dac_load_text_colours() {
    dac_clear();
    for (int i = 0; i < 64; ++i) {
        auto level = [i](int high_bit, int low_bit) {
            return static_cast<uint8_t>(42 * ((i >> high_bit) & 1) + 21 * ((i >> low_bit) & 1));
        };
        dac_set(i, level(2, 5), level(1, 4), level(0, 3));
    }
}

// Monochrome text: the attribute palette's bit 3 is the video signal, bit 4
// the intensity.
void vga_dac_load_mono() {
    dac_clear();
    for (int i = 0; i < 64; ++i) {
        uint8_t grey = static_cast<uint8_t>(42 * ((i >> 3) & 1) + 21 * ((i >> 4) & 1));
        dac_set(i, grey, grey, grey);
    }
}

// The VGA's standard 256-colour table: the 16 CGA colours, 16 greys, then
// nine blocks of 24 hues (three brightnesses, each at three saturations)
// and 8 black entries.
void vga_dac_load_256_colours() {
    static const uint8_t CGA[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
    };
    static const uint8_t GREYS[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Each block's five component levels, from its weakest (the hue's
    // absent components) to its strongest.
    static const uint8_t BLOCK_LEVELS[9][5] = {
        {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}, {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28},
        {20, 22, 24, 26, 28}, {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
    };
    // The hue circle in 24 steps, blue - magenta - red - yellow - green -
    // cyan - back to blue, as level numbers of red, green and blue.
    static const uint8_t HUES[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
    };
    dac_clear();
    for (int i = 0; i < 16; ++i) dac_set(i, CGA[i][0], CGA[i][1], CGA[i][2]);
    for (int i = 0; i < 16; ++i) dac_set(16 + i, GREYS[i], GREYS[i], GREYS[i]);
    for (int block = 0; block < 9; ++block) {
        const uint8_t* level = BLOCK_LEVELS[block];
        for (int hue = 0; hue < 24; ++hue)
            dac_set(32 + block * 24 + hue, level[HUES[hue][0]], level[HUES[hue][1]], level[HUES[hue][2]]);
    }
}

void vga_dac_rgb8(uint8_t index, uint8_t* rgb) {
    const uint8_t* v = vga.dac.rgb[index & vga.dac.mask];
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>((v[c] << 2) | (v[c] >> 4));
}
