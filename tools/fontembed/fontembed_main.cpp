// fontembed: turns Linux console fonts (PSF 1 or 2, gzip-compressed) into C++
// arrays of 256 glyphs in code page 437 order, so the card carries its
// character shapes in the program and reads no system file at run time.
//
//   fontembed OUTPUT.cpp NAME=FONT.psf.gz[:FONT.psf.gz...] [NAME=...]
//
// Each NAME takes its glyphs from the first of its fonts that has the
// character; the first NAME should be the tallest, since a character that
// none of a later NAME's fonts has is sampled from it.  Each NAME becomes `const uint8_t NAME[256 * height]`, one byte per glyph
// row (bit 7 the leftmost pixel), and `const uint8_t NAME_HEIGHT`.  The glyph
// of each code page 437 character is found through the font's Unicode table,
// so the box drawing and block characters land where a PC has them.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Code page 437, character code -> Unicode code point.  0x00 is blank; 0x01-0x1F
// and 0x7F are the symbols a PC shows for them.
const uint16_t CP437_UNICODE[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct ConsoleFont {
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t glyph_bytes = 0;
    std::vector<uint8_t> glyphs;            // glyph_count * glyph_bytes
    std::map<uint32_t, uint32_t> glyph_of;  // code point -> glyph index
};

bool read_gzip(const char* path, std::vector<uint8_t>& bytes) {
    gzFile file = gzopen(path, "rb");
    if (!file) return false;
    uint8_t buffer[65536];
    int n;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    bool ok = n == 0;
    gzclose(file);
    return ok;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// One UTF-8 code point from `b` at `at`; moves `at` past it.
uint32_t utf8_next(const std::vector<uint8_t>& b, size_t& at) {
    uint32_t c = b[at++];
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    for (; more > 0 && at < b.size(); --more) c = (c << 6) | (b[at++] & 0x3F);
    return c;
}

bool parse_psf2(const std::vector<uint8_t>& b, ConsoleFont& font) {
    if (b.size() < 32) return false;
    uint32_t header = le32(b, 8), flags = le32(b, 12), count = le32(b, 16);
    font.glyph_bytes = le32(b, 20);
    font.height = le32(b, 24);
    font.width = le32(b, 28);
    size_t table = header + static_cast<size_t>(count) * font.glyph_bytes;
    if (table > b.size()) return false;
    font.glyphs.assign(b.begin() + header, b.begin() + static_cast<long>(table));
    if (!(flags & 1)) return false;
    size_t at = table;
    for (uint32_t g = 0; g < count && at < b.size(); ++g) {
        bool sequence = false;  // after 0xFE: combining sequences, not single characters
        while (at < b.size() && b[at] != 0xFF) {
            if (b[at] == 0xFE) {
                sequence = true;
                ++at;
                continue;
            }
            uint32_t c = utf8_next(b, at);
            if (!sequence) font.glyph_of.emplace(c, g);
        }
        ++at;
    }
    return true;
}

bool parse_psf1(const std::vector<uint8_t>& b, ConsoleFont& font) {
    if (b.size() < 4) return false;
    uint32_t mode = b[2], count = mode & 1 ? 512 : 256;
    font.height = font.glyph_bytes = b[3];
    font.width = 8;
    size_t table = 4 + static_cast<size_t>(count) * font.glyph_bytes;
    if (table > b.size() || !(mode & 6)) return false;
    font.glyphs.assign(b.begin() + 4, b.begin() + static_cast<long>(table));
    size_t at = table;
    for (uint32_t g = 0; g < count && at + 1 < b.size(); ++g) {
        bool sequence = false;
        for (; at + 1 < b.size(); at += 2) {
            uint32_t c = b[at] | (b[at + 1] << 8);
            if (c == 0xFFFF) break;
            if (c == 0xFFFE) sequence = true;
            else if (!sequence) font.glyph_of.emplace(c, g);
        }
        at += 2;
    }
    return true;
}

bool load_font(const char* path, ConsoleFont& font) {
    std::vector<uint8_t> b;
    if (!read_gzip(path, b)) return false;
    if (b.size() >= 4 && b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86) return parse_psf2(b, font);
    if (b.size() >= 2 && b[0] == 0x36 && b[1] == 0x04) return parse_psf1(b, font);
    return false;
}

// Stand-ins for characters some fonts draw under another code point.
uint32_t alias_of(uint32_t c) {
    switch (c) {
    case 0x25BA: return 0x25B6;  // black right-pointing pointer -> triangle
    case 0x25C4: return 0x25C0;  // black left-pointing pointer -> triangle
    default: return c;
    }
}

// The glyph rows of code point `c` from the first font that has it.
bool find_glyph(const std::vector<ConsoleFont>& fonts, uint32_t c, std::vector<uint8_t>& rows) {
    for (uint32_t want : {c, alias_of(c)}) {
        for (const ConsoleFont& font : fonts) {
            auto found = font.glyph_of.find(want);
            if (found == font.glyph_of.end()) continue;
            const uint8_t* glyph = &font.glyphs[static_cast<size_t>(found->second) * font.glyph_bytes];
            rows.assign(glyph, glyph + font.height);
            return true;
        }
    }
    return false;
}

// A glyph of `height` rows sampled from a taller glyph, for the few
// characters the short fonts lack.
std::vector<uint8_t> resample(const std::vector<uint8_t>& tall, uint32_t height) {
    std::vector<uint8_t> rows(height);
    for (uint32_t r = 0; r < height; ++r) rows[r] = tall[(r * tall.size() + tall.size() / (2 * height)) / height];
    return rows;
}

// Makes the 256 glyphs of code page 437 from the fonts (first font first);
// `taller`, when not empty, supplies what none of them has.
bool build_cp437(const std::string& name, const std::vector<ConsoleFont>& fonts,
                 const std::vector<std::vector<uint8_t>>& taller, std::vector<std::vector<uint8_t>>& glyphs) {
    glyphs.assign(256, {});
    for (int code = 0; code < 256; ++code) {
        if (find_glyph(fonts, CP437_UNICODE[code], glyphs[code])) continue;
        if (!taller.empty()) {
            glyphs[code] = resample(taller[code], fonts[0].height);
            continue;
        }
        std::fprintf(stderr, "fontembed: no font of %s has U+%04X (code 0x%02X)\n", name.c_str(), CP437_UNICODE[code],
                     code);
        return false;
    }
    return true;
}

void write_font(FILE* out, const std::string& name, const std::vector<std::vector<uint8_t>>& glyphs) {
    size_t height = glyphs[0].size();
    std::fprintf(out, "extern const uint8_t %s_HEIGHT = %zu;\n", name.c_str(), height);
    std::fprintf(out, "extern const uint8_t %s[256 * %zu] = {\n", name.c_str(), height);
    for (int code = 0; code < 256; ++code) {
        std::fprintf(out, "   ");
        for (uint8_t row : glyphs[code]) std::fprintf(out, " 0x%02X,", row);
        std::fprintf(out, "  // 0x%02X\n", code);
    }
    std::fprintf(out, "};\n\n");
}

// "NAME=a.psf.gz:b.psf.gz": the fonts, each 8 pixels wide and of one height.
bool load_fonts(const std::string& list, std::vector<ConsoleFont>& fonts) {
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string path = list.substr(start, end - start);
        ConsoleFont font;
        if (!load_font(path.c_str(), font) || font.width != 8 || (!fonts.empty() && font.height != fonts[0].height)) {
            std::fprintf(stderr, "fontembed: %s is not an 8-pixel console font of the others' height\n", path.c_str());
            return false;
        }
        fonts.push_back(std::move(font));
        start = end + 1;
    }
    return !fonts.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fontembed OUTPUT.cpp NAME=FONT.psf.gz[:FONT.psf.gz...] ...\n");
        return 2;
    }
    std::string output = argv[1];
    std::string temporary = output + ".part";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "fontembed: cannot write %s\n", temporary.c_str());
        return 1;
    }
    std::fprintf(out, "// Made by tools/fontembed from the console fonts named below.  Do not edit.\n");
    std::fprintf(out, "#include <cstdint>\n\n");
    bool ok = true;
    std::vector<std::vector<uint8_t>> first;  // glyphs of the first font named: the tallest
    for (int i = 2; i < argc && ok; ++i) {
        std::string arg = argv[i];
        size_t eq = arg.find('=');
        std::vector<ConsoleFont> fonts;
        std::vector<std::vector<uint8_t>> glyphs;
        ok = eq != std::string::npos && load_fonts(arg.substr(eq + 1), fonts) &&
             build_cp437(arg.substr(0, eq), fonts, first, glyphs);
        if (!ok) break;
        std::fprintf(out, "// %s\n", arg.substr(eq + 1).c_str());
        write_font(out, arg.substr(0, eq), glyphs);
        if (first.empty()) first = glyphs;
    }
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
