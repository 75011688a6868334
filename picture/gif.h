// The GIF decoder: reads a picture from any byte position of a file and
// draws it straight into video memory through the graphics kit, one row at
// a time, centred and optionally magnified.  Nothing of the picture is kept
// in memory but the row being built.
#pragma once

#include <cstdint>
#include <cstdio>

#include "svga/svga.h"

// The palette type: 256 DAC entries of red, green and blue, each 0 to 63,
// 768 bytes; byte i is component i mod 3 of entry i div 3.
constexpr int PALETTE_BYTES = 768;
typedef uint8_t Palette[PALETTE_BYTES];

// ---------------------------------------------------------------- results
constexpr int16_t GIF_OK = 0;           // decoded, or the stream ended where a block could start
constexpr int16_t GIF_ERR_OPEN = -1;    // the file cannot be opened
constexpr int16_t GIF_ERR_MEMORY = -2;  // no memory for the stream buffer or an LZW table
constexpr int16_t GIF_ERR_DATA = -3;    // unknown block introducer or bad image data
constexpr int16_t GIF_ERR_NOT_GIF = -4; // the bytes at the position do not start with "GIF"

// ---------------------------------------------------------------- sizes
constexpr uint16_t GIF_STREAM_BUFFER_SIZE = 10240;
constexpr int16_t GIF_MAX_CODES = 4096;     // entries of each LZW table
constexpr int16_t GIF_MAX_CODE_SIZE = 12;   // widest code, in bits
constexpr int16_t GIF_STACK_SIZE = 4096;    // bytes of the string expansion stack
constexpr int16_t GIF_LINE_SIZE = 2050;     // bytes of the magnified row buffer

// Prefix of a one-pixel string.
constexpr int16_t GIF_NO_PREFIX = -1;

// Block introducers of a GIF stream.
constexpr uint8_t GIF_IMAGE_INTRODUCER = 0x2C;
constexpr uint8_t GIF_EXTENSION_INTRODUCER = 0x21;
constexpr uint8_t GIF_TRAILER = 0x3B;

// ---------------------------------------------------------------- tables
// Colour component conversion from 8 bits to the DAC's 6, by the colour
// resolution field of the logical screen descriptor: ((v & mask) *
// multiplier) >> shift, every row taking 255 to 63.
struct GifDacConversion {
    uint8_t mask;
    uint8_t multiplier;
    uint8_t shift;
};
extern const GifDacConversion GIF_DAC_CONVERSION[8];

// The four passes of an interlaced image: first row, rows between two rows
// of the pass, and rows one received row covers while filling progressively.
extern const uint8_t GIF_INTERLACE_START[4];
extern const uint8_t GIF_INTERLACE_STEP[4];
extern const uint8_t GIF_INTERLACE_FILL[4];

// ---------------------------------------------------------------- state
// Stream reader state, set by gif_decode.  Positions are kept in 32 bits so
// that an image placed far outside the screen stays outside it.
extern FILE* gif_stream;
extern int16_t gif_screen_width;
extern int16_t gif_screen_height;
extern int16_t gif_scale;
extern int32_t gif_origin_x;
extern int32_t gif_origin_y;
extern Palette gif_palette;
extern uint16_t gif_interlaced;
extern int32_t gif_image_left;
extern int32_t gif_image_top;
extern uint16_t gif_image_width;
extern uint16_t gif_image_height;

// LZW tables, allocated by gif_decode for one picture.
extern int16_t* gif_prefix;
extern uint8_t* gif_suffix;
extern uint8_t* gif_first;

// LZW and sub-block reader state.  The bit buffer holds up to 19 bits (a
// 12-bit code's bits may start at bit 7 of a byte), next bit lowest.
extern uint16_t gif_code_size;
extern uint16_t gif_next_code;
extern uint16_t gif_code_limit;
extern uint16_t gif_block_left;
extern uint32_t gif_bit_buffer;
extern uint16_t gif_bit_count;

// Line output state.
extern uint8_t gif_line[GIF_LINE_SIZE];
extern uint16_t gif_line_fill;
extern uint16_t gif_row_left;
extern int32_t gif_row;
extern uint16_t gif_pass;
extern uint16_t gif_first_image;
// Which GIF pixels of a row enter gif_line: all of them, or the middle part
// of a row whose magnified width exceeds the buffer.  gif_line_plain is set
// when pixels go into the line as they are (whole row, no magnification).
extern uint16_t gif_line_skip;
extern uint16_t gif_line_keep;
extern uint16_t gif_line_plain;

// Sets the decoder's state to its program-start values.
void gif_init();

// ---------------------------------------------------------------- interface
// Decodes the GIF that starts at byte `position` of the file at `path` onto
// the screen of the current graphics mode, centred, magnified by a whole
// factor when `autoscale` is nonzero.  Returns a GIF_ result code; whatever
// was decoded stays on the screen.
int16_t gif_decode(const char* path, uint32_t position, int16_t autoscale);
// The same from an open stream, which must not have been read yet (the
// decoder gives it its buffer) and is closed at the end.
int16_t gif_decode_stream(FILE* stream, uint32_t position, int16_t autoscale);

// Reads the logical screen size of the GIF at `position` of `path`.  GIF_OK,
// GIF_ERR_OPEN or GIF_ERR_NOT_GIF (outputs untouched).
int16_t gif_probe(const char* path, uint32_t position, int16_t* width_out, int16_t* height_out);
// The same from an open stream, left open.  GIF_OK or GIF_ERR_NOT_GIF.
int16_t gif_probe_stream(FILE* stream, uint32_t position, int16_t* width_out, int16_t* height_out);

// ---------------------------------------------------------------- inside the decoder
// Stream reader.
uint16_t gif_read_word();
int16_t gif_expect_byte(uint8_t c);
void gif_read_colour_table(uint16_t size_field, uint16_t resolution);

// LZW decoder: decodes one image's data sub-blocks from gif_stream.  0 when
// the image ended with its end code, -1 when its data was bad or ran out.
int16_t gif_lzw_decode(uint16_t min_code_size);

// Line output.
void gif_begin_image();
void gif_put_pixels(const uint8_t* pixels, uint16_t n);
void gif_put_row(const uint8_t* pixels, int32_t count, int32_t x, int32_t y);
void gif_fill_border(uint16_t width, uint16_t height, uint8_t background);
