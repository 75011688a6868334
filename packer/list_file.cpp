// List files: one picture per line, with that picture's options on its
// line.  Blank lines are skipped.  The list replaces the packager's own
// directory by the pictures in list order and makes a slideshow that Esc ends.
#include <cctype>
#include <cerrno>
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"

namespace {

constexpr int LIST_LINE_CHARS = 98;                  // a longer line is read as several
constexpr int LIST_LINE_SIZE = LIST_LINE_CHARS + 2;  // the line end and the zero
constexpr int LIST_MAX_WORDS = 8;                    // further words on a line are ignored
constexpr int LIST_WORD_CHARS = 79;
constexpr int64_t LIST_MAX_BYTES = 64 * 1024;  // far more than five pictures' lines need

// Reads one line of at most LIST_LINE_CHARS characters and its line end.
// Returns the characters read, 0 at the end of the file.
int list_read_line(FILE* list, char* line) {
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
    return n;
}

bool list_is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A line of white space alone (its line end included) names no picture.
bool list_is_blank(const char* line) {
    while (*line && list_is_space(*line)) ++line;
    return *line == 0;
}

// Where the list reader is, for the causes of its refusals.
const char* list_name_now = "";
int list_line_now = 0;        // the number of the line being read, from 1
bool list_line_ended = true;  // the piece read last ended its line

// Starts counting lines again, at the start of the file.
void list_rewind_lines() {
    list_line_now = 0;
    list_line_ended = true;
}

[[noreturn]] void list_refuse(const char* cause) {
    pack_refuse("List file %s, line %d: %s", list_name_now, list_line_now, cause);
}

// Reads the next piece of a line (see list_read_line), counting lines.
// False at the end of the file.
bool list_next_line(FILE* list, char* line) {
    int length = list_read_line(list, line);
    if (length == 0) return false;
    if (list_line_ended) ++list_line_now;
    list_line_ended = line[length - 1] == '\n';
    return true;
}

// The lines that name pictures; a sixth one is refused with its number.
int16_t list_count_pictures(FILE* list) {
    char line[LIST_LINE_SIZE];
    int16_t count = 0;
    list_rewind_lines();
    while (list_next_line(list, line)) {
        if (list_is_blank(line)) continue;
        if (++count > MAX_PICTURES) {
            char cause[PACK_CAUSE_SIZE];
            std::snprintf(cause, sizeof cause, "a sixth picture; a list holds at most %d", MAX_PICTURES);
            list_refuse(cause);
        }
    }
    return count;
}

// One word of a line: an option for the line's picture or its name.
void list_apply_word(DirectoryRecord& record, const char* word) {
    char cause[PACK_CAUSE_SIZE];
    if (pack_is_dashed_option(word, cause)) list_refuse(cause);
    if (pack_is_option(word)) {
        if (!pack_apply_option(word, PACK_IN_LIST_LINE, record, cause)) list_refuse(cause);
        return;
    }
    if (!container_name_picture(record, word)) {
        std::snprintf(cause, sizeof cause, "picture name %s is too long: at most %zu characters with its extension",
                      word, sizeof record.name - 1);
        list_refuse(cause);
    }
}

// The words of one line, in order, up to LIST_MAX_WORDS; the line must
// name its picture.
void list_apply_line(DirectoryRecord& record, const char* line) {
    int words = 0;
    const char* at = line;
    while (words < LIST_MAX_WORDS) {
        while (*at && list_is_space(*at)) ++at;
        if (!*at) break;
        const char* end = at;
        while (*end && !list_is_space(*end)) ++end;
        size_t length = static_cast<size_t>(end - at);
        if (length > LIST_WORD_CHARS) {
            char cause[PACK_CAUSE_SIZE];
            std::snprintf(cause, sizeof cause, "a word of %zu characters; at most %d", length, LIST_WORD_CHARS);
            list_refuse(cause);
        }
        char word[LIST_WORD_CHARS + 1];
        std::memcpy(word, at, length);
        word[length] = 0;
        list_apply_word(record, word);
        ++words;
        at = end;
    }
    if (!record.name[0]) list_refuse("options but no picture name");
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
    if (!list) pack_refuse("Can't open list file %s: %s", list_name, std::strerror(errno));
    errno = 0;
    int64_t size = dos_file_length(list);
    if (size < 0 || dos_seek(list, 0) != 0) pack_read_error(list_name);
    if (size > LIST_MAX_BYTES) {
        std::snprintf(message, sizeof message, "List file %s is too large!", list_name);
        pack_fatal(message);
    }
    list_name_now = list_name;
    trailer.stop_key = ASCII_ESC;
    trailer.cycle = 0;
    trailer.keep_screen = 0;
    trailer.count = list_count_pictures(list);
    if (trailer.count == 0) pack_refuse("List file %s names no picture", list_name);
    dos_free(directory);
    directory = static_cast<DirectoryRecord*>(dos_alloc(static_cast<uint32_t>(trailer.count) * RECORD_SIZE));
    if (!directory) pack_fatal("Out of memory!");
    container_reset_options();
    errno = 0;
    if (dos_seek(list, 0) != 0) pack_read_error(list_name);
    char line[LIST_LINE_SIZE];
    list_rewind_lines();
    for (int16_t i = 0; i < trailer.count && list_next_line(list, line);)
        if (!list_is_blank(line)) list_apply_line(directory[i++], line);
    pack_fclose(list);
    if (std::strlen(list_name) >= sizeof output_name)
        pack_refuse("List file name %s is too long for an output name: at most %zu characters", list_name,
                    sizeof output_name - 1);
    std::strcpy(output_name, list_name);
}
