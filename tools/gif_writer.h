// A small GIF writer for making test pictures: 87a or 89a, global and local
// colour tables, interlaced images, extensions, and ways to write the odd
// streams a decoder must survive (raw LZW data, codes of given widths, no
// clear code when the table fills, short sub-blocks, no trailer).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct GifWriterExtension {
    uint8_t label;  // 0xF9 graphic control, 0xFE comment, ...
    std::vector<std::vector<uint8_t>> blocks;
};

struct GifWriterImage {
    uint16_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<uint8_t> local_table;            // red, green, blue; 2 to 256 entries, a power of two
    std::vector<uint8_t> pixels;                 // width x height, rows top to bottom
    int min_code_size = -1;                      // -1: from the colour count (at least 2)
    bool clear_when_full = true;                 // false: keep 12-bit codes (deferred clear)
    size_t block_size = 255;                     // bytes per data sub-block
    bool raw = false;                            // `data` follows the code size byte as it stands
    std::vector<uint8_t> data;                   // (sub-blocks included)
    std::vector<GifWriterExtension> extensions;  // written before the descriptor
};

struct GifWriterPicture {
    std::string version = "89a";
    uint16_t width = 0, height = 0;
    uint8_t resolution = 7;  // colour resolution field, 0 to 7
    uint8_t background = 0;
    std::vector<uint8_t> global_table;  // empty: none
    std::vector<GifWriterImage> images;
    bool trailer = true;
};

// The table size field for a table of `entries` colours (2^(field+1)).
inline uint8_t gif_writer_size_field(size_t entries) {
    uint8_t field = 0;
    while ((2u << field) < entries) ++field;
    return field;
}

// Codes of given widths packed least significant bit first, as GIF does.
struct GifWriterBits {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    void put(int code, int width) {
        acc |= static_cast<uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<uint8_t>(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    std::vector<uint8_t> finish() {
        if (bits > 0) out.push_back(static_cast<uint8_t>(acc));
        bits = 0;
        return out;
    }
};

inline std::vector<uint8_t> gif_writer_pack_codes(const std::vector<std::pair<int, int>>& codes_and_widths) {
    GifWriterBits packed;
    for (auto [code, width] : codes_and_widths) packed.put(code, width);
    return packed.finish();
}

// LZW-compresses pixels for a minimum code size.  The string table is a
// direct (prefix, pixel) index with a generation stamp, so a clear costs
// nothing.
inline std::vector<uint8_t> gif_writer_lzw(const std::vector<uint8_t>& pixels, int min_code_size,
                                           bool clear_when_full = true) {
    const int clear = 1 << min_code_size;
    const int end = clear + 1;
    std::vector<uint16_t> code_of(4096 * 256), stamp_of(4096 * 256);
    uint16_t stamp = 1;
    GifWriterBits packed;
    int width = min_code_size + 1;
    int next = clear + 2;
    auto put = [&](int code) { packed.put(code, width); };
    // The decoder widens once the entry the next code defines needs it.
    auto emit = [&](int code) {
        put(code);
        if (next >= (1 << width) && width < 12) ++width;
    };
    auto restart = [&]() {
        next = clear + 2;
        width = min_code_size + 1;
        ++stamp;
    };
    put(clear);
    if (!pixels.empty()) {
        int prefix = pixels[0];
        for (size_t i = 1; i < pixels.size(); ++i) {
            uint32_t key = static_cast<uint32_t>(prefix) * 256 + pixels[i];
            if (stamp_of[key] == stamp) {
                prefix = code_of[key];
                continue;
            }
            emit(prefix);
            if (next < 4096) {
                stamp_of[key] = stamp;
                code_of[key] = static_cast<uint16_t>(next++);
            } else if (clear_when_full) {
                put(clear);
                restart();
            }
            prefix = pixels[i];
        }
        emit(prefix);
    }
    put(end);
    return packed.finish();
}

// The rows of an image in the order an interlaced stream carries them.
inline std::vector<uint8_t> gif_writer_interlace(const std::vector<uint8_t>& pixels, uint16_t width, uint16_t height) {
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    std::vector<uint8_t> out;
    out.reserve(pixels.size());
    for (int pass = 0; pass < 4; ++pass)
        for (int row = start[pass]; row < height; row += step[pass])
            out.insert(out.end(), pixels.begin() + static_cast<ptrdiff_t>(row) * width,
                       pixels.begin() + static_cast<ptrdiff_t>(row + 1) * width);
    return out;
}

// Data in sub-blocks of `block_size` bytes, with the terminating zero length.
inline std::vector<uint8_t> gif_writer_sub_blocks(const std::vector<uint8_t>& data, size_t block_size = 255) {
    std::vector<uint8_t> out;
    for (size_t at = 0; at < data.size(); at += block_size) {
        size_t n = std::min(block_size, data.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(at), data.begin() + static_cast<ptrdiff_t>(at + n));
    }
    out.push_back(0);
    return out;
}

namespace gif_writer_detail {

inline void word(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void table(std::vector<uint8_t>& out, const std::vector<uint8_t>& rgb) {
    out.insert(out.end(), rgb.begin(), rgb.end());
}

inline int colour_bits(size_t table_bytes) {
    int bits = 1;
    while ((size_t{3} << bits) < table_bytes) ++bits;
    return bits;
}

}  // namespace gif_writer_detail

// The whole GIF file.
inline std::vector<uint8_t> gif_writer_write(const GifWriterPicture& picture) {
    using namespace gif_writer_detail;
    std::vector<uint8_t> out = {'G', 'I', 'F'};
    for (char c : picture.version) out.push_back(static_cast<uint8_t>(c));
    word(out, picture.width);
    word(out, picture.height);
    uint8_t packed = static_cast<uint8_t>((picture.resolution & 7) << 4);
    if (!picture.global_table.empty())
        packed |= static_cast<uint8_t>(0x80 | gif_writer_size_field(picture.global_table.size() / 3));
    out.push_back(packed);
    out.push_back(picture.background);
    out.push_back(0);  // pixel aspect
    table(out, picture.global_table);
    for (const GifWriterImage& image : picture.images) {
        for (const GifWriterExtension& ext : image.extensions) {
            out.push_back(0x21);
            out.push_back(ext.label);
            for (const auto& block : ext.blocks) {
                out.push_back(static_cast<uint8_t>(block.size()));
                out.insert(out.end(), block.begin(), block.end());
            }
            out.push_back(0);
        }
        out.push_back(0x2C);
        word(out, image.left);
        word(out, image.top);
        word(out, image.width);
        word(out, image.height);
        uint8_t image_packed = image.interlaced ? 0x40 : 0;
        if (!image.local_table.empty())
            image_packed |= static_cast<uint8_t>(0x80 | gif_writer_size_field(image.local_table.size() / 3));
        out.push_back(image_packed);
        table(out, image.local_table);
        const auto& colours = image.local_table.empty() ? picture.global_table : image.local_table;
        int min_code_size = image.min_code_size;
        if (min_code_size < 0) min_code_size = std::max(2, colour_bits(colours.size()));
        out.push_back(static_cast<uint8_t>(min_code_size));
        if (image.raw) {
            out.insert(out.end(), image.data.begin(), image.data.end());
            continue;
        }
        std::vector<uint8_t> rows =
            image.interlaced ? gif_writer_interlace(image.pixels, image.width, image.height) : image.pixels;
        std::vector<uint8_t> blocks =
            gif_writer_sub_blocks(gif_writer_lzw(rows, min_code_size, image.clear_when_full), image.block_size);
        out.insert(out.end(), blocks.begin(), blocks.end());
    }
    if (picture.trailer) out.push_back(0x3B);
    return out;
}

// A colour table of `entries` colours, each component from its index.
inline std::vector<uint8_t> gif_writer_colours(size_t entries, uint32_t seed = 1) {
    std::vector<uint8_t> rgb(entries * 3);
    uint32_t state = seed * 2654435761u + 12345;
    for (uint8_t& v : rgb) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<uint8_t>(state >> 24);
    }
    return rgb;
}
