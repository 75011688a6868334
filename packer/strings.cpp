// The string routines of the command line, the list file and the builder:
// upper-casing, substrings, default extensions, keywords, numbers and paths.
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

const char* pack_last_component(const char* name) {
    const char* after = name;
    for (const char* at = name; *at; ++at)
        if (*at == '/' || *at == '\\') after = at + 1;
    return after;
}

bool pack_default_extension(char* name, size_t name_size, const char* extension, bool replace) {
    // Only the file's own name counts: a dot in a folder name ("V1.0\PIC") is no extension.
    char* base = name + (pack_last_component(name) - name);
    char* first = std::strchr(base, '.');
    char* last = std::strrchr(base, '.');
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

bool pack_read_value(const char* text, int32_t lowest, int32_t highest, int32_t* value) {
    if (!*text) return false;
    int32_t number = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9') return false;
        number = number * 10 + (*text - '0');
        if (number > highest) return false;  // also keeps long digit strings from overflowing
    }
    if (number < lowest) return false;
    *value = number;
    return true;
}
