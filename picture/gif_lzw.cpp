// The LZW decoder: gathers one image's data sub-blocks into a run of bytes,
// unpacks the variable-width codes from it (least significant bit first, as
// GIF packs them), keeps the string table and expands each code into its
// run of pixels for the line output.
#include <bit>
#include <cstdio>
#include <cstring>

#include "pc/pc.h"
#include "picture/gif.h"

// Codes and tails are moved eight bytes at a time as 64-bit words.
static_assert(std::endian::native == std::endian::little, "the decoder assumes a little-endian host");

namespace {

// Payload bytes of the image's sub-blocks gathered ahead of the code reader,
// so that it can take eight bytes at a time whatever the sub-block lengths.
constexpr size_t GIF_DATA_SIZE = 4096;
constexpr size_t GIF_SUB_BLOCK_MAX = 255;

// How the image's sub-blocks have ended so far.
enum GifDataEnd : uint8_t {
    GIF_DATA_FLOWING,     // more sub-blocks may follow in the file
    GIF_DATA_TERMINATED,  // the zero-length sub-block has been read
    GIF_DATA_FILE_ENDED,  // the file ended where a length byte should be
};

uint8_t gif_data[GIF_DATA_SIZE];

// A string that does not fit the current row is expanded here first.
uint8_t gif_stack[GIF_MAX_CODES + GIF_TAIL_BYTES];

// The gathered data: the bytes of gif_data not yet in the bit buffer.  Kept
// apart from the rest of the state, whose address must not escape to the
// code that reads the file, so that it can stay in registers.
struct GifDataReader {
    const uint8_t* at;
    const uint8_t* end;
    GifDataEnd state;
};

// The module's LZW state, held in locals while one image decodes and stored
// back to the module globals when it ends.  Byte stores into the table and
// the line may alias any global, so working on globals would make the
// compiler reload the whole state after every code.
struct GifLzwWork {
    GifLzwEntry* table;
    GifDataReader* data;
    uint64_t bit_buffer;  // next bit lowest; bits above bit_count are the next data bytes or 0
    uint32_t bit_count;
    uint32_t next_code;
    uint32_t code_limit;
    uint32_t code_size;
    uint32_t line_fill;  // gif_line_fill and gif_row_left, while a code is expanded
    uint32_t row_left;
};

void gif_store_work(const GifLzwWork& w) {
    gif_bit_buffer = w.bit_buffer;
    gif_bit_count = static_cast<uint16_t>(w.bit_count);
    gif_next_code = static_cast<uint16_t>(w.next_code);
    gif_code_limit = static_cast<uint16_t>(w.code_limit);
    gif_code_size = static_cast<uint16_t>(w.code_size);
}

// Reads the next sub-block's length byte: its length, or 0 when the data
// ends there (the zero-length sub-block or the end of the file), with the
// state set to say which.
size_t gif_read_sub_block_length(GifDataReader& data) {
    int length = std::getc(gif_stream);
    if (length == EOF) data.state = GIF_DATA_FILE_ENDED;
    if (length == 0) data.state = GIF_DATA_TERMINATED;
    return length == EOF ? 0 : static_cast<size_t>(length);
}

// Moves the bytes not yet taken to the front of gif_data and appends whole
// sub-blocks behind them while one more surely fits.  Bytes missing at the
// end of the file inside a sub-block read as 0xFF.
void gif_gather_data(GifDataReader& data) {
    size_t kept = static_cast<size_t>(data.end - data.at);
    std::memmove(gif_data, data.at, kept);
    uint8_t* fill = gif_data + kept;
    uint8_t* const last_start = gif_data + GIF_DATA_SIZE - GIF_SUB_BLOCK_MAX;  // where a sub-block still fits
    while (data.state == GIF_DATA_FLOWING && fill <= last_start) {
        size_t length = gif_read_sub_block_length(data);
        size_t got = std::fread(fill, 1, length, gif_stream);
        std::memset(fill + got, 0xFF, length - got);
        fill += length;
    }
    data.at = gif_data;
    data.end = fill;
}

// Tops the bit buffer up: eight bytes at once while the data holds them,
// byte by byte at its very end.
inline void gif_refill_bits(GifLzwWork& w) {
    GifDataReader& data = *w.data;
    if (data.end - data.at < 8) gif_gather_data(data);
    if (data.end - data.at >= 8) {
        uint64_t bytes;
        std::memcpy(&bytes, data.at, 8);  // GIF data is little-endian, as is the host
        w.bit_buffer |= bytes << w.bit_count;
        data.at += (63 - w.bit_count) >> 3;
        w.bit_count |= 56;
        return;
    }
    while (w.bit_count <= 56 && data.at < data.end) {
        w.bit_buffer |= static_cast<uint64_t>(*data.at++) << w.bit_count;
        w.bit_count += 8;
    }
}

// The next code of n bits (2 to 12); -1 when the data ends before all its
// bits are there.
inline int32_t gif_read_code(GifLzwWork& w, uint32_t n) {
    if (w.bit_count < n) {
        gif_refill_bits(w);
        if (w.bit_count < n) return -1;
    }
    auto code = static_cast<int32_t>(w.bit_buffer & ((1u << n) - 1));
    w.bit_buffer >>= n;
    w.bit_count -= n;
    return code;
}

// After the end code: skips the sub-blocks not yet read up to and including
// the closing zero-length one.
GifLzwResult gif_finish_data(GifDataReader& data) {
    while (data.state == GIF_DATA_FLOWING) {
        for (size_t i = gif_read_sub_block_length(data); i > 0; --i)
            if (std::getc(gif_stream) == EOF) return GIF_LZW_FILE_ENDED;
    }
    return data.state == GIF_DATA_TERMINATED ? GIF_LZW_OK : GIF_LZW_FILE_ENDED;
}

// Starts the string table afresh: the one-pixel strings below the clear
// code, nothing defined from the clear code on.  Every entry below
// next_code is defined and none from it on, so the decoder tells undefined
// codes by next_code alone and the entries above need no marking.
void gif_reset_table(GifLzwWork& w, uint32_t clear) {
    for (uint32_t i = 0; i < clear; ++i) {
        GifLzwEntry& entry = w.table[i];
        entry.tail[0] = static_cast<uint8_t>(i);
        entry.prefix = GIF_NO_PREFIX;
        entry.length = 1;
    }
    w.next_code = clear + 2;
    w.code_limit = 2 * clear;
}

// Widens the codes once the next entry to define needs another bit.
inline void gif_widen_code(GifLzwWork& w) {
    if (w.next_code >= w.code_limit && w.code_size < static_cast<uint32_t>(GIF_MAX_CODE_SIZE)) {
        ++w.code_size;
        w.code_limit <<= 1;
    }
}

// Defines the next entry as the string of `previous` followed by `pixel`:
// the pixel joins the previous string's tail, or starts a tail of its own
// when that one is full.  A full table defines nothing and the width stays
// at 12 until a clear code comes (the deferred clear).
inline void gif_add_code(GifLzwWork& w, int32_t previous, uint8_t pixel) {
    if (w.next_code >= static_cast<uint32_t>(GIF_MAX_CODES)) return;
    const GifLzwEntry& before = w.table[previous];
    GifLzwEntry& entry = w.table[w.next_code];
    uint32_t used = before.length % GIF_TAIL_BYTES;
    if (used != 0) {
        entry = before;
        entry.tail[used] = pixel;
    } else {
        entry.tail[0] = pixel;
        entry.prefix = static_cast<int16_t>(previous);
    }
    entry.length = static_cast<uint16_t>(before.length + 1);
    ++w.next_code;
    gif_widen_code(w);
}

// Writes the string of `code` so that it ends just before `end`, one tail
// at a time from the last; its first pixel, taken from the last tail
// copied rather than read back from memory.  Every prefix is a lower code
// than its entry, so the chain ends, and the lengths add up, so it stops at
// the string's start; the first copy may write up to GIF_TAIL_BYTES - 1
// bytes past `end`.
inline uint8_t gif_expand(const GifLzwEntry* table, int32_t code, uint8_t* end) {
    const GifLzwEntry* entry = &table[code];
    uint64_t tail;
    std::memcpy(&tail, entry->tail, GIF_TAIL_BYTES);
    end -= ((entry->length - 1u) % GIF_TAIL_BYTES) + 1;
    std::memcpy(end, &tail, GIF_TAIL_BYTES);
    for (int32_t link = entry->prefix; link >= 0; link = table[link].prefix) {
        std::memcpy(&tail, table[link].tail, GIF_TAIL_BYTES);
        end -= GIF_TAIL_BYTES;
        std::memcpy(end, &tail, GIF_TAIL_BYTES);
    }
    return static_cast<uint8_t>(tail);  // the host is little-endian: tail[0]
}

// Expands a code into its pixels and hands them to the line output; its
// first pixel.  A string that ends inside the current row of a plain line
// (the common case) goes straight into the line, any other through the
// stack and gif_put_pixels as one run.
inline uint8_t gif_emit_code(GifLzwWork& w, int32_t code) {
    uint32_t length = w.table[code].length;
    if (length < w.row_left && gif_line_plain) {
        uint8_t first = gif_expand(w.table, code, gif_line + w.line_fill + length);
        w.line_fill += length;
        w.row_left -= length;
        return first;
    }
    uint8_t first = gif_expand(w.table, code, gif_stack + length);
    gif_line_fill = static_cast<uint16_t>(w.line_fill);
    gif_row_left = static_cast<uint16_t>(w.row_left);
    gif_put_pixels(gif_stack, static_cast<uint16_t>(length));
    w.line_fill = gif_line_fill;
    w.row_left = gif_row_left;
    return first;
}

// Why the data ended before the end code.
GifLzwResult gif_data_end_result(const GifDataReader& data) {
    return data.state == GIF_DATA_TERMINATED ? GIF_LZW_DATA_ENDED : GIF_LZW_FILE_ENDED;
}

// The code loop of one image, up to the end code (with the rest of the data
// skipped) or the first fault.
GifLzwResult gif_decode_codes(GifLzwWork& w, uint16_t min_code_size) {
    const int32_t clear = 1 << min_code_size;
    const int32_t end = clear + 1;
    int32_t previous = -1;
    uint8_t previous_first = 0;  // first pixel of the previous code's string
    for (;;) {
        int32_t code = gif_read_code(w, w.code_size);
        if (code < 0) return gif_data_end_result(*w.data);
        if (code == clear) {
            gif_reset_table(w, static_cast<uint32_t>(clear));
            w.code_size = min_code_size + 1u;
            previous = -1;
            continue;
        }
        if (code == end) return gif_finish_data(*w.data);
        if (code < static_cast<int32_t>(w.next_code)) {
            uint8_t first = gif_emit_code(w, code);
            if (previous >= 0) {
                gif_add_code(w, previous, first);
            } else {
                // With a minimum code size of 1 the starting width is already
                // used up after a clear (clear + 2 = 4 = 2^2), and encoders
                // widen the codes right after the first one.
                gif_widen_code(w);
            }
            previous_first = first;
        } else {
            // Only the entry this very code defines may be undefined (the
            // KwKwK case): the previous string and its own first pixel.
            if (previous < 0 || code != static_cast<int32_t>(w.next_code)) return GIF_LZW_UNDEFINED_CODE;
            gif_add_code(w, previous, previous_first);
            gif_emit_code(w, code);
        }
        previous = code;
    }
}

}  // namespace

GifLzwResult gif_lzw_decode(uint16_t min_code_size) {
    // Sizes outside 1 to 11 would put the clear and end codes outside the table.
    if (min_code_size < 1 || min_code_size > GIF_MAX_CODE_SIZE - 1) return gif_lzw_result = GIF_LZW_BAD_CODE_SIZE;
    gif_begin_image();
    GifDataReader data{gif_data, gif_data, GIF_DATA_FLOWING};  // nothing gathered: a length byte comes first
    GifLzwWork w{};
    w.table = gif_table;
    w.data = &data;
    w.code_size = min_code_size + 1u;
    w.line_fill = gif_line_fill;
    w.row_left = gif_row_left;
    gif_reset_table(w, 1u << min_code_size);
    gif_lzw_result = gif_decode_codes(w, min_code_size);
    gif_line_fill = static_cast<uint16_t>(w.line_fill);
    gif_row_left = static_cast<uint16_t>(w.row_left);
    gif_store_work(w);
    return gif_lzw_result;
}
