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
constexpr int16_t GIF_OK = 0;            // decoded, or the stream ended where a block could start
constexpr int16_t GIF_ERR_OPEN = -1;     // the file cannot be opened
constexpr int16_t GIF_ERR_MEMORY = -2;   // no memory for the stream buffer or the LZW table
constexpr int16_t GIF_ERR_DATA = -3;     // unknown block introducer or bad image data
constexpr int16_t GIF_ERR_NOT_GIF = -4;  // the bytes at the position do not start with "GIF"

// ---------------------------------------------------------------- sizes
constexpr uint16_t GIF_STREAM_BUFFER_SIZE = 10240;
constexpr int16_t GIF_MAX_CODES = 4096;    // entries of each LZW table
constexpr int16_t GIF_MAX_CODE_SIZE = 12;  // widest code, in bits
constexpr int16_t GIF_LINE_SIZE = 2050;    // bytes of the magnified row buffer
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
    GIF_LZW_OK = 0,               // the end code came and the rest of the data was skipped
    GIF_LZW_BAD_CODE_SIZE = -1,   // a minimum code size outside 1 to 11
    GIF_LZW_UNDEFINED_CODE = -2,  // a code beyond the next entry, or the next entry with no string before it
    GIF_LZW_DATA_ENDED = -3,      // the closing zero-length sub-block came before the end code
    GIF_LZW_FILE_ENDED = -4,      // the file ended before the closing zero-length sub-block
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

// ---------------------------------------------------------------- frames
// What becomes of an image's rectangle before the next image is drawn, as
// its graphic control extension says.  Values 4 to 7 are undefined and
// taken as GIF_DISPOSE_KEEP.
constexpr uint16_t GIF_DISPOSE_NONE = 0;
constexpr uint16_t GIF_DISPOSE_KEEP = 1;
constexpr uint16_t GIF_DISPOSE_BACKGROUND = 2;  // the rectangle back to colour 0, as under the picture
constexpr uint16_t GIF_DISPOSE_PREVIOUS = 3;    // the rectangle back to what it was before
constexpr uint8_t GIF_CONTROL_LABEL = 0xF9;
constexpr uint8_t GIF_APPLICATION_LABEL = 0xFF;
constexpr int16_t GIF_NO_TRANSPARENT = -1;
// A rectangle kept for GIF_DISPOSE_PREVIOUS may take this many bytes of
// memory (a whole 320x200 screen); a larger one is kept as drawn.
constexpr uint32_t GIF_SAVE_LIMIT = 64000;
// A frame delay of 0 or 1 centisecond is played as this, as browsers do.
constexpr uint16_t GIF_SHORTEST_DELAY_CS = 10;
// Waits are made of pauses this long, a key and the time limit checked
// between them.
constexpr uint16_t GIF_WAIT_STEP_MS = 10;

// The graphic control of the next image; back to none after each image.
extern int16_t gif_transparent;
extern uint16_t gif_disposal;
extern uint16_t gif_delay_cs;
// The disposal still to be done before the next image, and its rectangle
// on the screen, clipped; the screen rows kept for GIF_DISPOSE_PREVIOUS.
extern uint16_t gif_pending_disposal;
extern int32_t gif_pending_x, gif_pending_y, gif_pending_width, gif_pending_height;
extern uint8_t* gif_saved_rectangle;
// The transparent colour of the rows being drawn; GIF_NO_TRANSPARENT while
// no image row is drawn.
extern int16_t gif_row_transparent;
// The loop count of a NETSCAPE2.0 (or ANIMEXTS1.0) block: 0 for ever; how
// many times the animation plays again after the first.
extern uint16_t gif_loops;
// The global colour table as read, loaded again for an image without a
// table of its own after one with.
extern Palette gif_global_palette;
extern uint16_t gif_global_entries;
extern uint16_t gif_local_loaded;

// ---------------------------------------------------------------- playback
// Set by the caller before gif_decode: play the frames with their delays
// and loops; keep colour tables in gif_palette without loading them until
// the first image is drawn, then fade it in; draw only the pixels of one
// dissolve band out of gif_dissolve_bands (0: every pixel).
extern uint16_t gif_animate;
extern uint16_t gif_fade_in;
extern uint16_t gif_dissolve_band;
extern uint16_t gif_dissolve_bands;
// Waiting: a time limit in milliseconds (0: none) on all waits of one
// showing, and the milliseconds waited so far.
extern uint32_t gif_wait_limit_ms;
extern uint32_t gif_waited_ms;

// Waits `milliseconds`, in steps of GIF_WAIT_STEP_MS; false as soon as a
// key is waiting or the time limit has come.
bool gif_wait(uint32_t milliseconds);
// True when a key is waiting or the time limit has come.
bool gif_wait_over();
// The dissolve band of screen pixel (x, y): a hash of its place, so that
// each band is a scatter of pixels over the whole screen.
uint16_t gif_band_of(int32_t x, int32_t y);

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
void gif_read_colour_table(uint16_t size_field, uint16_t resolution, bool global);
// Loads `entries` entries of gif_palette unless the palette is being held
// for a fade-in.
void gif_load_palette(uint16_t entries);

// LZW decoder: decodes one image's data sub-blocks from gif_stream, leaving
// the stream after them.  GIF_LZW_OK when the image ended with its end code,
// otherwise why it ended early; also kept in gif_lzw_result.
GifLzwResult gif_lzw_decode(uint16_t min_code_size);

// Line output.
void gif_begin_image();
void gif_put_pixels(const uint8_t* pixels, uint16_t n);
void gif_put_row(const uint8_t* pixels, int32_t count, int32_t x, int32_t y);
void gif_fill_border(uint16_t width, uint16_t height, uint8_t background);
// Fills a screen rectangle with one colour through gif_put_row.
void gif_fill_rectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour);

// Frames: the extensions read, the rectangle kept and the disposal done.
// False when the file ends inside the extension.
bool gif_read_extension();
// Before an image is drawn: the previous image's disposal, and this
// image's rectangle noted (and kept, for GIF_DISPOSE_PREVIOUS).
void gif_begin_frame();
// After an image is drawn: its graphic control forgotten.
void gif_end_frame();
// Frees the kept rectangle and forgets the pending disposal.
void gif_release_frames();
