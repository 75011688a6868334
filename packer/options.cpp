// The options of the command line and of list files: one table of every
// option with where it may stand and the values it takes.  Options match
// as prefixes, in any letter case: "/Autoscalefoo" is "/AUTOSCALE".
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"

namespace {

enum : uint8_t { OPTION_MODE, OPTION_AUTOSCALE, OPTION_CYCLE, OPTION_STOPKEY };

constexpr uint8_t PACK_PICTURE_PLACES = PACK_IN_ONE_PICTURE | PACK_IN_LIST_LINE | PACK_IN_VIEWER;
constexpr uint8_t PACK_SHOW_PLACES = PACK_IN_ONE_PICTURE | PACK_AFTER_LIST | PACK_IN_VIEWER;

struct PackOption {
    uint8_t id;
    const char* keyword;     // upper case; ends in '=' when a value follows
    const char* shown;       // as the usage text writes it
    int32_t lowest;          // the values taken, for an option with a value
    int32_t highest;
    uint8_t places;          // where it may stand (PACK_IN_...)
};

constexpr PackOption PACK_OPTIONS[] = {
    {OPTION_MODE, "/MODE=", "/mode=m", 0, 5, PACK_PICTURE_PLACES},
    {OPTION_AUTOSCALE, "/AUTOSCALE", "/autoscale", 0, 0, PACK_PICTURE_PLACES},
    {OPTION_CYCLE, "/CYCLE=", "/cycle=n", 0, 3, PACK_SHOW_PLACES},
    {OPTION_STOPKEY, "/STOPKEY=", "/stopkey=k", 1, 255, PACK_SHOW_PLACES},
};

bool option_takes_value(const PackOption& option) {
    return option.keyword[std::strlen(option.keyword) - 1] == '=';
}

// The option an upper-cased word is, or the one whose keyword it is without
// its '=' ("/MODE"); nullptr for none.
const PackOption* option_find(const char* upper) {
    for (const PackOption& option : PACK_OPTIONS) {
        if (pack_is_keyword(upper, option.keyword)) return &option;
        size_t name_length = std::strlen(option.keyword) - (option_takes_value(option) ? 1 : 0);
        if (std::strlen(upper) == name_length && std::strncmp(upper, option.keyword, name_length) == 0)
            return &option;
    }
    return nullptr;
}

// The options of a place, as the usage text writes them: "/mode=m or /autoscale".
void option_list(uint8_t place, char* out, size_t size) {
    out[0] = 0;
    const char* separator = "";
    int left = 0;
    for (const PackOption& option : PACK_OPTIONS) left += (option.places & place) ? 1 : 0;
    for (const PackOption& option : PACK_OPTIONS) {
        if (!(option.places & place)) continue;
        --left;
        std::strncat(out, separator, size - std::strlen(out) - 1);
        std::strncat(out, option.shown, size - std::strlen(out) - 1);
        separator = left == 1 ? " or " : ", ";
    }
}

// Why an option may not stand where it stands.
void option_misplaced(const PackOption& option, const char* word, uint8_t place, char* cause) {
    if (place == PACK_AFTER_LIST && (option.places & PACK_IN_LIST_LINE)) {
        std::snprintf(cause, PACK_CAUSE_SIZE,
                      "Option %s is one picture's: put it on that picture's line in the list file", word);
    } else if (place == PACK_IN_LIST_LINE && (option.places & PACK_AFTER_LIST)) {
        std::snprintf(cause, PACK_CAUSE_SIZE,
                      "Option %s is the whole show's: put it on the command line after @listfile", word);
    } else {
        char expected[PACK_CAUSE_SIZE / 2];
        option_list(place, expected, sizeof expected);
        std::snprintf(cause, PACK_CAUSE_SIZE, "Option %s is not taken here: expected %s", word, expected);
    }
}

void option_set(const PackOption& option, int32_t value, DirectoryRecord& record) {
    switch (option.id) {
        case OPTION_MODE: record.mode = static_cast<int16_t>(value); break;
        case OPTION_AUTOSCALE: record.autoscale = 1; break;
        case OPTION_CYCLE: trailer.cycle = static_cast<int16_t>(value); break;
        case OPTION_STOPKEY: trailer.stop_key = static_cast<uint16_t>(value); break;
    }
}

}  // namespace

bool pack_is_option(const char* word) {
    if (word[0] != '/') return false;
    char upper[PACK_TEXT_SIZE];
    pack_upper(word, upper, sizeof upper);
    if (option_find(upper)) return true;
    return !std::strpbrk(word + 1, "/\\") && dos_file_kind(word, true) == DOS_KIND_NONE;
}

bool pack_is_dashed_option(const char* word, char* cause) {
    if (word[0] != '-') return false;
    char upper[PACK_TEXT_SIZE];
    pack_upper(word, upper, sizeof upper);
    upper[0] = '/';
    if (!option_find(upper)) return false;
    std::snprintf(cause, PACK_CAUSE_SIZE, "%s: options begin with /, as /%s", word, word + 1);
    return true;
}

bool pack_apply_option(const char* word, uint8_t place, DirectoryRecord& record, char* cause) {
    char upper[PACK_TEXT_SIZE];
    pack_upper(word, upper, sizeof upper);
    const PackOption* option = option_find(upper);
    if (!option) {
        char expected[PACK_CAUSE_SIZE / 2];
        option_list(place, expected, sizeof expected);
        std::snprintf(cause, PACK_CAUSE_SIZE, "Unknown option %s: expected %s", word, expected);
        return false;
    }
    if (!(option->places & place)) {
        option_misplaced(*option, word, place, cause);
        return false;
    }
    int32_t value = 0;
    if (option_takes_value(*option)) {
        size_t keyword_length = std::strlen(option->keyword);
        const char* text = std::strlen(upper) >= keyword_length ? upper + keyword_length : "";
        if (!pack_read_value(text, option->lowest, option->highest, &value)) {
            std::snprintf(cause, PACK_CAUSE_SIZE, "Option %s: expected a number from %d to %d after %.*s", word,
                          option->lowest, option->highest, static_cast<int>(std::strchr(option->shown, '=') - option->shown + 1),
                          option->shown);
            return false;
        }
    }
    option_set(*option, value, record);
    return true;
}
