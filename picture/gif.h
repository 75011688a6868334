// The GIF decoder: reads a picture from any byte position of a file and
// draws it straight into video memory through the graphics kit, one row at
// a time, centred and optionally magnified.  Nothing of the picture is kept
// in memory but the row being built.
#pragma once

#include <cstdint>
#include <cstdio>

#include "pc/pc.h"
#include "svga/svga.h"

// The palette type: 256 DAC entries of red, green and blue, each 0 to 63,
// PALETTE_BYTES bytes; byte i is component i mod 3 of entry i div 3.
typedef uint8_t Palette[PALETTE_BYTES];

// ---------------------------------------------------------------- results
constexpr int16_t GIF_OK = 0;           // decoded, or the stream ended where a block could start
constexpr int16_t GIF_ERR_OPEN = -1;    // the file cannot be opened
constexpr int16_t GIF_ERR_MEMORY = -2;  // no memory for the stream buffer or the LZW table
constexpr int16_t GIF_ERR_DATA = -3;    // unknown block introducer or bad image data
constexpr int16_t GIF_ERR_NOT_GIF = -4; // the bytes at the position do not start with "GIF"

// ---------------------------------------------------------------- sizes
constexpr uint16_t GIF_STREAM_BUFFER_SIZE = 10240;
constexpr int16_t GIF_MAX_CODES = 4096;     // entries of each LZW table
constexpr int16_t GIF_MAX_CODE_SIZE = 12;   // widest code, in bits
constexpr int16_t GIF_LINE_SIZE = 2050;     // bytes of the magnified row buffer
// Pixels one step of a string's expansion copies: every string keeps its
// last pixels in a block of this many bytes.  Buffers a string expands into
// have this many bytes of room past the string's end, since the last block
// is copied whole.
constexpr int16_t GIF_TAIL_BYTES = 8;

// Prefix of a string whose tail holds all of it.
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

// One entry of the LZW string table.  A string of L pixels keeps its last
// ((L - 1) mod 8) + 1 pixels in `tail`; the pixels before them are the
// string of `prefix`, whose length is a multiple of 8 and whose tail is
// therefore full.  Expanding a code thus copies 8 pixels per step, from the
// string's end backwards.
struct GifLzwEntry {
    uint8_t tail[GIF_TAIL_BYTES];
    int16_t prefix;   // GIF_NO_PREFIX when the tail is the whole string
    uint16_t length;  // pixels in the string, 1 to GIF_MAX_CODES
};
static_assert(sizeof(GifLzwEntry) == 12, "the table's memory is 12 bytes per code");

// The LZW string table, GIF_MAX_CODES entries, allocated by gif_decode for
// one picture.
extern GifLzwEntry* gif_table;

// Why the LZW decoder ended an image.
enum GifLzwResult : int16_t {
    GIF_LZW_OK = 0,              // the end code came and the rest of the data was skipped
    GIF_LZW_BAD_CODE_SIZE = -1,  // a minimum code size outside 1 to 11
    GIF_LZW_UNDEFINED_CODE = -2, // a code beyond the next entry, or the next entry with no string before it
    GIF_LZW_DATA_ENDED = -3,     // the closing zero-length sub-block came before the end code
    GIF_LZW_FILE_ENDED = -4,     // the file ended before the closing zero-length sub-block
};

// LZW and data reader state.  The bit buffer holds the bits read but not
// yet consumed, next bit lowest.
extern uint16_t gif_code_size;
extern uint16_t gif_next_code;
extern uint16_t gif_code_limit;
extern uint64_t gif_bit_buffer;
extern uint16_t gif_bit_count;
// The result of the last image's LZW decoding; GIF_LZW_OK when gif_decode
// has decoded no image yet.
extern GifLzwResult gif_lzw_result;

// Line output state.  The line has GIF_TAIL_BYTES of room past its end for
// strings expanded straight into it.
extern uint8_t gif_line[GIF_LINE_SIZE + GIF_TAIL_BYTES];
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

// LZW decoder: decodes one image's data sub-blocks from gif_stream, leaving
// the stream after them.  GIF_LZW_OK when the image ended with its end code,
// otherwise why it ended early; also kept in gif_lzw_result.
GifLzwResult gif_lzw_decode(uint16_t min_code_size);

// Line output.
void gif_begin_image();
void gif_put_pixels(const uint8_t* pixels, uint16_t n);
void gif_put_row(const uint8_t* pixels, int32_t count, int32_t x, int32_t y);
void gif_fill_border(uint16_t width, uint16_t height, uint8_t background);
