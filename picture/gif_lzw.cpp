// The LZW decoder: reads one image's data sub-blocks, unpacks the
// variable-width codes (least significant bit first, as GIF packs them),
// keeps the string table and expands each code into its run of pixels for
// the line output.
#include <cstdio>

#include "pc/pc.h"
#include "picture/gif.h"

namespace {

// A code's pixels, filled from the top down while the prefix chain is followed.
uint8_t gif_stack[GIF_STACK_SIZE];

// One byte of the image data, crossing sub-block boundaries; -1 at the
// terminating zero-length sub-block or the end of the file.  A byte missing
// at the end of the file inside a sub-block reads as 0xFF.
inline int16_t gif_read_block_byte() {
    if (gif_block_left == 0) {
        int length = std::getc(gif_stream);
        if (length == EOF || length == 0) return -1;
        gif_block_left = static_cast<uint16_t>(length);
    }
    --gif_block_left;
    return static_cast<int16_t>(std::getc(gif_stream) & 0xFF);
}

// The next n bits (1 to 8); -1 when the data runs out.
inline int16_t gif_read_bits(uint16_t n) {
    if (gif_bit_count == 0) {
        int16_t byte = gif_read_block_byte();
        if (byte < 0) return -1;
        gif_bit_buffer = static_cast<uint16_t>(byte);
        gif_bit_count = 8;
    }
    if (gif_bit_count < n) {
        int16_t byte = gif_read_block_byte();
        if (byte < 0) return -1;
        gif_bit_buffer = static_cast<uint16_t>(gif_bit_buffer | (byte << gif_bit_count));
        gif_bit_count = static_cast<uint16_t>(gif_bit_count + 8);
    }
    int16_t result = static_cast<int16_t>(gif_bit_buffer & GIF_BIT_MASK[n]);
    gif_bit_count = static_cast<uint16_t>(gif_bit_count - n);
    gif_bit_buffer = static_cast<uint16_t>(gif_bit_buffer >> n);
    return result;
}

// The next code of n bits (2 to 12); -1 when the data runs out.
inline int16_t gif_read_code(uint16_t n) {
    if (n <= 8) return gif_read_bits(n);
    int16_t low = gif_read_bits(8);
    if (low < 0) return -1;
    int16_t high = gif_read_bits(static_cast<uint16_t>(n - 8));
    if (high < 0) return -1;
    return static_cast<int16_t>((high << 8) | low);
}

// Skips the rest of the image's sub-blocks up to and including the
// terminating zero-length one.  0, or -1 when the file ends first.
int16_t gif_skip_blocks() {
    for (;;) {
        for (; gif_block_left > 0; --gif_block_left)
            if (std::getc(gif_stream) == EOF) return -1;
        int length = std::getc(gif_stream);
        if (length == EOF) return -1;
        if (length == 0) return 0;
        gif_block_left = static_cast<uint16_t>(length);
    }
}

// Starts the string table afresh: the one-pixel strings below the clear
// code, nothing defined from the clear code on.
void gif_reset_table(int16_t clear) {
    gif_next_code = static_cast<uint16_t>(clear + 2);
    gif_code_limit = static_cast<uint16_t>(2 * clear);
    for (int16_t i = 0; i < clear; ++i) {
        gif_suffix[i] = static_cast<uint8_t>(i);
        gif_first[i] = static_cast<uint8_t>(i);
        gif_prefix[i] = GIF_NO_PREFIX;
    }
    for (int16_t i = clear; i < GIF_MAX_CODES; ++i) gif_prefix[i] = GIF_UNUSED;
}

// Widens the codes once the next entry to define needs another bit.
inline void gif_widen_code() {
    if (gif_next_code >= gif_code_limit && gif_code_size < GIF_MAX_CODE_SIZE) {
        ++gif_code_size;
        gif_code_limit = static_cast<uint16_t>(gif_code_limit << 1);
    }
}

// Defines the next entry as the string of `previous` followed by the first
// pixel of `code`.  A full table defines nothing and the width stays at 12
// until a clear code comes (the deferred clear).
inline void gif_add_code(int16_t code, int16_t previous) {
    if (gif_next_code >= GIF_MAX_CODES) return;
    gif_prefix[gif_next_code] = previous;
    gif_suffix[gif_next_code] = gif_first[code];
    gif_first[gif_next_code] = gif_first[previous];
    ++gif_next_code;
    gif_widen_code();
}

// Expands a code into its pixels and hands them to the line output as one
// run.  Every prefix is a lower code than its entry, so the chain ends; the
// bound on the stack is a second guard.
inline void gif_emit_code(int16_t code) {
    uint8_t* top = gif_stack + GIF_STACK_SIZE;
    uint8_t* p = top;
    do {
        *--p = gif_suffix[code];
        code = gif_prefix[code];
    } while (code >= 0 && p > gif_stack);
    gif_put_pixels(p, static_cast<uint16_t>(top - p));
}

}  // namespace

int16_t gif_lzw_decode(uint16_t min_code_size) {
    // Sizes outside 1 to 11 would put the clear and end codes outside the table.
    if (min_code_size < 1 || min_code_size > GIF_MAX_CODE_SIZE - 1) return -1;
    const int16_t clear = static_cast<int16_t>(1 << min_code_size);
    const int16_t end = static_cast<int16_t>(clear + 1);
    gif_code_size = static_cast<uint16_t>(min_code_size + 1);
    gif_reset_table(clear);
    int16_t previous = -1;
    gif_begin_image();
    gif_bit_count = 0;
    gif_bit_buffer = 0;
    for (;;) {
        int16_t code = gif_read_code(gif_code_size);
        if (code < 0) return -1;
        if (code == clear) {
            gif_reset_table(clear);
            gif_code_size = static_cast<uint16_t>(min_code_size + 1);
            previous = -1;
            continue;
        }
        if (code == end) return gif_skip_blocks();
        if (gif_prefix[code] == GIF_UNUSED) {
            // Only the entry this very code defines may be undefined (the
            // KwKwK case), and only when there is a string before it.
            if (previous < 0 || code != static_cast<int16_t>(gif_next_code)) return -1;
            gif_add_code(previous, previous);
        } else if (previous >= 0) {
            gif_add_code(code, previous);
        } else {
            // With a minimum code size of 1 the starting width is already
            // used up after a clear (clear + 2 = 4 = 2^2), and encoders widen
            // the codes right after the first one.
            gif_widen_code();
        }
        gif_emit_code(code);
        previous = code;
    }
}
