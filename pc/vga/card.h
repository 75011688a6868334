// The functions the standard VGA card's parts share (its record, as they
// name it, in card_record.h).  Only files of pc/vga/ include this;
// personalities use chipset.h.
#pragma once

#include <cstdint>
#include <vector>

#include "../screen.h"
#include "card_record.h"
#include "chipset.h"

// Register indexes the card's parts look at (the map mask and the read map,
// which programs set too, are named in pc.h).
constexpr uint8_t SEQ_CLOCKING = 0x01;
constexpr uint8_t SEQ_MEMORY_MODE = 0x04;
constexpr uint8_t GC_MODE = 0x05;
constexpr uint8_t GC_MISC = 0x06;
constexpr uint8_t CRTC_VERTICAL_TOTAL = 0x06;
constexpr uint8_t CRTC_OVERFLOW = 0x07;
constexpr uint8_t CRTC_MAX_SCAN_LINE = 0x09;
constexpr uint8_t CRTC_CURSOR_START = 0x0A;
constexpr uint8_t CRTC_CURSOR_END = 0x0B;
constexpr uint8_t CRTC_START_HIGH = 0x0C;
constexpr uint8_t CRTC_START_LOW = 0x0D;
constexpr uint8_t CRTC_RETRACE_END = 0x11;
constexpr uint8_t CRTC_DISPLAY_END = 0x12;
constexpr uint8_t CRTC_OFFSET = 0x13;
constexpr uint8_t ATTR_MODE_CONTROL = 0x10;
constexpr uint8_t ATTR_COLOUR_SELECT = 0x14;

// registers.cpp: the ports of the sequencer, graphics controller, CRT
// controller, attribute controller and miscellaneous output.
void vga_registers_map();
void vga_attr_reset_flip_flop();

// window.cpp: the memory controller behind A0000-BFFFF.
void vga_window_map();
void vga_window_update();

// dac.cpp
void vga_dac_map();
void vga_dac_load_text_colours();
void vga_dac_load_mono();
void vga_dac_load_256_colours();

// retrace.cpp: input status 1 on the virtual clock.
void vga_retrace_map();

// geometry.cpp: the screen the registers describe.
struct VgaGeometry {
    VgaLayout layout;
    uint32_t width, height;               // pixels
    uint32_t start;                       // text: byte offset; chained/planar: plane offset; packed: byte offset
    uint32_t stride;                      // text: bytes per row; chained/planar: plane offsets per row; packed: bytes
    uint32_t columns, rows, char_height;  // text layout only
    bool colours_256;                     // graphics with one byte per pixel
    bool blank;                           // screen off (sequencer) or palette address source clear
};
VgaGeometry vga_geometry();
uint32_t vga_refresh_hz();

// modes.cpp: the standard modes' register values and what the BIOS data
// area says of them.
struct VgaModeBios {
    uint8_t columns;
    uint8_t rows;
    uint8_t char_height;
    uint16_t page_size;
    uint16_t cursor_shape;
    uint16_t crtc_port;
};
// Programs the registers of a standard mode (text modes in their 350- or
// 400-line form); nullptr for a mode the card does not have.
const VgaModeBios* vga_mode_program(uint8_t mode, uint16_t text_lines);
void vga_mode_clear_memory(uint8_t mode);

// bios_text.cpp: character shapes, text rows and the cursor.
void vga_text_load_font(uint8_t height);
void vga_text_set_cursor_shape(uint16_t shape);
const uint8_t* vga_font(uint8_t height);
uint16_t vga_rom_font_offset(uint8_t height);

// rom.cpp
void vga_rom_place(bool vga_bios);

// bios.cpp
void vga_bios_set_mode(uint8_t mode, bool clear);

// render_*.cpp: the picture at the geometry's size into `index`, one DAC
// entry a pixel (through the attribute palette in text modes); the DAC
// gives their colours (screen.cpp).
void vga_render_text(const VgaGeometry& g, uint8_t* index);
void vga_text_cells(const VgaGeometry& g, ScreenText& text);
void vga_render_graphics(const VgaGeometry& g, uint8_t* index);
// A DAC entry as 8-bit red, green, blue: v becomes (v << 2) | (v >> 4).
void vga_dac_rgb8(uint8_t index, uint8_t* rgb);
