// The LZW decoder: reads one image's data sub-blocks, unpacks the
// variable-width codes (least significant bit first, as GIF packs them),
// keeps the string table and expands each code into its run of pixels for
// the line output.
#include <cstdio>
#include <cstring>

#include "pc/pc.h"
#include "picture/gif.h"

namespace {

// A code's pixels, filled from the top down while the prefix chain is followed.
uint8_t gif_stack[GIF_STACK_SIZE];

// The current data sub-block, read in one piece.
uint8_t gif_block[255];

// The module's LZW state, held in locals while one image decodes and stored
// back to the module globals when it ends.  Byte stores into the tables may
// alias any global, so working on globals would make the compiler reload
// the whole state after every table entry.
struct GifLzwWork {
    int16_t* prefix;
    uint8_t* suffix;
    uint8_t* first;
    uint32_t bit_buffer;
    uint16_t bit_count;
    const uint8_t* block_at;  // next byte of gif_block
    uint16_t block_left;
    uint16_t next_code;
    uint16_t code_limit;
    uint16_t code_size;
};

void gif_store_work(const GifLzwWork& w) {
    gif_bit_buffer = w.bit_buffer;
    gif_bit_count = w.bit_count;
    gif_block_left = w.block_left;
    gif_next_code = w.next_code;
    gif_code_limit = w.code_limit;
    gif_code_size = w.code_size;
}

// Reads the next data sub-block into gif_block; its length, or 0 at the
// terminating zero-length sub-block or the end of the file.  Bytes missing
// at the end of the file inside a sub-block read as 0xFF.
uint16_t gif_read_sub_block() {
    int length = std::getc(gif_stream);
    if (length == EOF || length == 0) return 0;
    size_t got = std::fread(gif_block, 1, static_cast<size_t>(length), gif_stream);
    std::memset(gif_block + got, 0xFF, static_cast<size_t>(length) - got);
    return static_cast<uint16_t>(length);
}

// One byte of the image data, crossing sub-block boundaries; -1 when the
// data has ended.
inline int16_t gif_read_block_byte(GifLzwWork& w) {
    if (w.block_left == 0) {
        w.block_left = gif_read_sub_block();
        if (w.block_left == 0) return -1;
        w.block_at = gif_block;
    }
    --w.block_left;
    return *w.block_at++;
}

// The next code of n bits (2 to 12), least significant bit first; -1 when
// the data runs out before all its bits are there.
inline int16_t gif_read_code(GifLzwWork& w, uint16_t n) {
    while (w.bit_count < n) {
        int16_t byte = gif_read_block_byte(w);
        if (byte < 0) return -1;
        w.bit_buffer |= static_cast<uint32_t>(byte) << w.bit_count;
        w.bit_count = static_cast<uint16_t>(w.bit_count + 8);
    }
    int16_t code = static_cast<int16_t>(w.bit_buffer & ((1u << n) - 1));
    w.bit_buffer >>= n;
    w.bit_count = static_cast<uint16_t>(w.bit_count - n);
    return code;
}

// Skips the rest of the image's sub-blocks up to and including the
// terminating zero-length one (the current sub-block has been read whole).
// 0, or -1 when the file ends first.
int16_t gif_skip_blocks(GifLzwWork& w) {
    w.block_left = 0;
    for (;;) {
        int length = std::getc(gif_stream);
        if (length == EOF) return -1;
        if (length == 0) return 0;
        for (int i = 0; i < length; ++i)
            if (std::getc(gif_stream) == EOF) return -1;
    }
}

// Starts the string table afresh: the one-pixel strings below the clear
// code, nothing defined from the clear code on.  Every entry below
// next_code is defined and none from it on, so the decoder tells undefined
// codes by next_code alone and the entries above need no marking.
void gif_reset_table(GifLzwWork& w, int16_t clear) {
    for (int16_t i = 0; i < clear; ++i) {
        w.suffix[i] = static_cast<uint8_t>(i);
        w.first[i] = static_cast<uint8_t>(i);
        w.prefix[i] = GIF_NO_PREFIX;
    }
    w.next_code = static_cast<uint16_t>(clear + 2);
    w.code_limit = static_cast<uint16_t>(2 * clear);
}

// Widens the codes once the next entry to define needs another bit.
inline void gif_widen_code(GifLzwWork& w) {
    if (w.next_code >= w.code_limit && w.code_size < GIF_MAX_CODE_SIZE) {
        ++w.code_size;
        w.code_limit = static_cast<uint16_t>(w.code_limit << 1);
    }
}

// Defines the next entry as the string of `previous` followed by the first
// pixel of `code`.  A full table defines nothing and the width stays at 12
// until a clear code comes (the deferred clear).
inline void gif_add_code(GifLzwWork& w, int16_t code, int16_t previous) {
    if (w.next_code >= GIF_MAX_CODES) return;
    w.prefix[w.next_code] = previous;
    w.suffix[w.next_code] = w.first[code];
    w.first[w.next_code] = w.first[previous];
    ++w.next_code;
    gif_widen_code(w);
}

// Expands a code into its pixels and hands them to the line output as one
// run.  Every prefix is a lower code than its entry, so the chain ends; the
// bound on the stack is a second guard.  A run that lands inside the
// current row of a plain line (the common case) is copied straight in; a
// one-pixel string needs no stack.
inline void gif_emit_code(const GifLzwWork& w, int16_t code) {
    if (w.prefix[code] < 0 && gif_row_left > 1 && gif_line_plain) {
        gif_line[gif_line_fill++] = w.suffix[code];
        --gif_row_left;
        return;
    }
    uint8_t* top = gif_stack + GIF_STACK_SIZE;
    uint8_t* p = top;
    do {
        *--p = w.suffix[code];
        code = w.prefix[code];
    } while (code >= 0 && p > gif_stack);
    uint16_t n = static_cast<uint16_t>(top - p);
    if (n < gif_row_left && gif_line_plain) {
        uint8_t* dest = gif_line + gif_line_fill;
        for (uint16_t i = 0; i < n; ++i) dest[i] = p[i];
        gif_line_fill = static_cast<uint16_t>(gif_line_fill + n);
        gif_row_left = static_cast<uint16_t>(gif_row_left - n);
    } else {
        gif_put_pixels(p, n);
    }
}

// The code loop of one image: 0 at the end code (with the rest of the
// data skipped), -1 when the data is bad or runs out.
int16_t gif_decode_codes(GifLzwWork& w, uint16_t min_code_size) {
    const int16_t clear = static_cast<int16_t>(1 << min_code_size);
    const int16_t end = static_cast<int16_t>(clear + 1);
    int16_t previous = -1;
    for (;;) {
        int16_t code = gif_read_code(w, w.code_size);
        if (code < 0) return -1;
        if (code == clear) {
            gif_reset_table(w, clear);
            w.code_size = static_cast<uint16_t>(min_code_size + 1);
            previous = -1;
            continue;
        }
        if (code == end) return gif_skip_blocks(w);
        if (code >= static_cast<int16_t>(w.next_code)) {
            // Only the entry this very code defines may be undefined (the
            // KwKwK case), and only when there is a string before it.
            if (previous < 0 || code != static_cast<int16_t>(w.next_code)) return -1;
            gif_add_code(w, previous, previous);
        } else if (previous >= 0) {
            gif_add_code(w, code, previous);
        } else {
            // With a minimum code size of 1 the starting width is already
            // used up after a clear (clear + 2 = 4 = 2^2), and encoders widen
            // the codes right after the first one.
            gif_widen_code(w);
        }
        gif_emit_code(w, code);
        previous = code;
    }
}

}  // namespace

int16_t gif_lzw_decode(uint16_t min_code_size) {
    // Sizes outside 1 to 11 would put the clear and end codes outside the table.
    if (min_code_size < 1 || min_code_size > GIF_MAX_CODE_SIZE - 1) return -1;
    GifLzwWork w{};
    w.prefix = gif_prefix;
    w.suffix = gif_suffix;
    w.first = gif_first;
    w.block_left = 0;  // a fresh sub-block sequence: a length byte comes first
    w.code_size = static_cast<uint16_t>(min_code_size + 1);
    gif_reset_table(w, static_cast<int16_t>(1 << min_code_size));
    gif_begin_image();
    int16_t result = gif_decode_codes(w, min_code_size);
    gif_store_work(w);
    return result;
}
