// List files: one picture per line, with that picture's options on its
// line.  The list replaces the packager's own directory by the pictures in
// list order and makes a slideshow that Esc ends.
#include <cctype>
#include <cerrno>
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"

namespace {

constexpr int LIST_LINE_CHARS = 98;  // a longer line is read as several
constexpr int LIST_LINE_SIZE = LIST_LINE_CHARS + 2;  // the line end and the zero
constexpr int LIST_MAX_WORDS = 8;    // further words on a line are ignored
constexpr int LIST_WORD_CHARS = 79;
constexpr int64_t LIST_MAX_BYTES = 64 * 1024;  // far more than five pictures' lines need

// Reads one line of at most LIST_LINE_CHARS characters and its line end.
// False at the end of the file.
bool list_read_line(FILE* list, char* line) {
    int n = 0;
    int c = 0;
    while (n < LIST_LINE_CHARS && (c = std::getc(list)) != EOF) {
        line[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (n == LIST_LINE_CHARS && line[n - 1] != '\n') {
        // A line of exactly the limit keeps its line end.
        c = std::getc(list);
        if (c == '\n') line[n++] = '\n';
        else if (c != EOF) std::ungetc(c, list);
    }
    line[n] = 0;
    return n > 0;
}

// Every line counts, blank ones included (their line end is left once the
// leading blanks are gone).
int16_t list_count_lines(FILE* list) {
    char line[LIST_LINE_SIZE];
    int16_t count = 0;
    while (list_read_line(list, line)) {
        const char* rest = line;
        while (*rest == ' ' || *rest == '\t') ++rest;
        if (*rest && count < INT16_MAX) ++count;
    }
    return count;
}

bool list_is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One word of a line: an option for the line's picture or its name.
void list_apply_word(DirectoryRecord& record, const char* word) {
    char upper[PACK_TEXT_SIZE];
    pack_upper(word, upper, sizeof upper);
    if (upper[0] != '/') {
        pack_name_picture(record, upper);
        return;
    }
    if (!pack_apply_picture_option(record, upper)) pack_fatal(PACK_USAGE);
}

// The words of one line, in order, up to LIST_MAX_WORDS.
void list_apply_line(DirectoryRecord& record, const char* line) {
    int words = 0;
    const char* at = line;
    while (words < LIST_MAX_WORDS) {
        while (*at && list_is_space(*at)) ++at;
        if (!*at) break;
        const char* end = at;
        while (*end && !list_is_space(*end)) ++end;
        size_t length = static_cast<size_t>(end - at);
        if (length > LIST_WORD_CHARS) pack_fatal(PACK_USAGE);
        char word[LIST_WORD_CHARS + 1];
        std::memcpy(word, at, length);
        word[length] = 0;
        list_apply_word(record, word);
        ++words;
        at = end;
    }
}

}  // namespace

void pack_read_list_file(const char* list_name) {
    // A pipe or a device could be read once only, or never end: a list is a file.
    char message[PACK_MESSAGE_SIZE];
    if (dos_file_kind(list_name, true) == DOS_KIND_OTHER) {
        std::snprintf(message, sizeof message, "List file %s is not a regular file!", list_name);
        pack_fatal(message);
    }
    FILE* list = pack_track(dos_open_regular(list_name));
    if (!list) pack_fatal(PACK_USAGE);
    errno = 0;
    int64_t size = dos_file_length(list);
    if (size < 0 || dos_seek(list, 0) != 0) pack_read_error(list_name);
    if (size > LIST_MAX_BYTES) {
        std::snprintf(message, sizeof message, "List file %s is too large!", list_name);
        pack_fatal(message);
    }
    trailer.stop_key = ASCII_ESC;
    trailer.cycle = 0;
    trailer.keep_screen = 0;
    trailer.count = list_count_lines(list);
    if (trailer.count > MAX_PICTURES) trailer.count = MAX_PICTURES;
    dos_free(directory);
    directory = trailer.count > 0 ? static_cast<DirectoryRecord*>(
                                        dos_alloc(static_cast<uint32_t>(trailer.count) * RECORD_SIZE))
                                  : nullptr;
    if (!directory) pack_fatal("Out of memory!");
    container_reset_options();
    errno = 0;
    if (dos_seek(list, 0) != 0) pack_read_error(list_name);
    char line[LIST_LINE_SIZE];
    for (int16_t i = 0; i < trailer.count && list_read_line(list, line); ++i)
        list_apply_line(directory[i], line);
    pack_fclose(list);
    if (std::strlen(list_name) >= sizeof output_name) pack_fatal(PACK_USAGE);
    std::strcpy(output_name, list_name);
}
