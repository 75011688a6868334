// The string routines of the command line, the list file and the builder:
// upper-casing, substrings, default extensions, keywords and numbers.
#include <cctype>
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"
#include "svga/svga.h"

void pack_upper(const char* text, char* out, size_t out_size) {
    size_t i = 0;
    for (; text[i] && i + 1 < out_size; ++i)
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    out[i] = 0;
}

void pack_substring(const char* text, int start, int length, char* out, size_t out_size) {
    size_t text_length = std::strlen(text);
    size_t from = start > 0 ? static_cast<size_t>(start - 1) : 0;
    size_t n = 0;
    if (from < text_length && length > 0) {
        n = text_length - from;
        if (n > static_cast<size_t>(length)) n = static_cast<size_t>(length);
        if (n > out_size - 1) n = out_size - 1;
        std::memcpy(out, text + from, n);
    }
    out[n] = 0;
}

bool pack_default_extension(char* name, size_t name_size, const char* extension, bool replace) {
    char* first = std::strchr(name, '.');
    char* last = std::strrchr(name, '.');
    char* at = nullptr;  // where the extension goes
    if (!first) {
        at = name + std::strlen(name);
    } else if (first != last || replace) {
        // Two dots side by side begin a relative path ("..\PIC"), not an extension.
        at = last == first + 1 ? name + std::strlen(name) : last;
    } else {
        return std::strlen(name) < name_size;  // one dot: the name has its extension
    }
    if (static_cast<size_t>(at - name) + std::strlen(extension) + 1 > name_size) return false;
    std::strcpy(at, extension);
    return true;
}

bool pack_is_keyword(const char* text, const char* keyword) {
    char head[PACK_TEXT_SIZE];
    int length = static_cast<int>(std::strlen(keyword));
    pack_substring(text, 1, length, head, sizeof head);
    return std::strcmp(head, keyword) == 0;
}

int16_t pack_read_number(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // 16-bit arithmetic, as the number is kept: digits beyond wrap around.
    uint16_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = static_cast<uint16_t>(value * 10 + (*text - '0'));
    if (negative) value = static_cast<uint16_t>(-value);
    return static_cast<int16_t>(value);
}

int16_t pack_clamp_mode(int16_t mode) {
    if (mode <= SVGA_MODE_320X200) return SVGA_MODE_320X200;
    if (mode > PACK_HIGHEST_MODE) return PACK_HIGHEST_MODE;
    return mode;
}
