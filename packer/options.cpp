// The options of the command line and of list files: one table of every
// option with where it may stand and the values it takes.  Options match
// as prefixes, in any letter case: "/Autoscalefoo" is "/AUTOSCALE".
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"

namespace {

enum : uint8_t {
    OPTION_MODE,
    OPTION_AUTOSCALE,
    OPTION_CYCLE,
    OPTION_STOPKEY,
    OPTION_ANIMATE,
    OPTION_DELAY,
    OPTION_FADE,
    OPTION_DISSOLVE,
    OPTION_EXTRACT,
    OPTION_LIST,
    OPTION_FORCE,
    OPTION_HTML,
};

constexpr uint8_t PACK_PICTURE_PLACES = PACK_IN_ONE_PICTURE | PACK_IN_LIST_LINE | PACK_IN_VIEWER;
constexpr uint8_t PACK_SHOW_PLACES = PACK_IN_ONE_PICTURE | PACK_AFTER_LIST | PACK_IN_VIEWER;
// Timing and transitions: one picture's, or after "@listfile" every
// picture's; set when packing only.
constexpr uint8_t PACK_TIMING_PLACES = PACK_IN_ONE_PICTURE | PACK_IN_LIST_LINE | PACK_AFTER_LIST;

struct PackOption {
    uint8_t id;
    const char* keyword;  // upper case; ends in '=' when a value follows
    const char* shown;    // as the usage text writes it
    int32_t lowest;       // the values taken, for an option with a value
    int32_t highest;
    uint8_t places;  // where it may stand (PACK_IN_...)
};

constexpr PackOption PACK_OPTIONS[] = {
    {OPTION_MODE, "/MODE=", "/mode=m", SVGA_MODE_320X200, PACK_HIGHEST_MODE, PACK_PICTURE_PLACES},
    {OPTION_AUTOSCALE, "/AUTOSCALE", "/autoscale", 0, 0, PACK_PICTURE_PLACES},
    {OPTION_CYCLE, "/CYCLE=", "/cycle=n", 0, 3, PACK_SHOW_PLACES},
    {OPTION_STOPKEY, "/STOPKEY=", "/stopkey=k", 1, 255, PACK_SHOW_PLACES},
    {OPTION_ANIMATE, "/ANIMATE", "/animate", 0, 0, PACK_TIMING_PLACES},
    {OPTION_DELAY, "/DELAY=", "/delay=s", 0, LONGEST_DELAY, PACK_TIMING_PLACES},
    {OPTION_FADE, "/FADE", "/fade", 0, 0, PACK_TIMING_PLACES},
    {OPTION_DISSOLVE, "/DISSOLVE", "/dissolve", 0, 0, PACK_TIMING_PLACES},
    {OPTION_EXTRACT, "/EXTRACT", "/extract", 0, 0, PACK_AS_COMMAND},
    {OPTION_LIST, "/LIST", "/list", 0, 0, PACK_AS_COMMAND},
    {OPTION_FORCE, "/FORCE", "/force", 0, 0, PACK_IN_EXTRACT},
    {OPTION_HTML, "/HTML", "/html", 0, 0, PACK_IN_ONE_PICTURE | PACK_AFTER_LIST},
};

bool option_takes_value(const PackOption& option) { return option.keyword[std::strlen(option.keyword) - 1] == '='; }

// The option an upper-cased word is, or the one whose keyword it is without
// its '=' ("/MODE"); nullptr for none.
const PackOption* option_find(const char* upper) {
    for (const PackOption& option : PACK_OPTIONS) {
        if (pack_is_keyword(upper, option.keyword)) return &option;
        size_t name_length = std::strlen(option.keyword) - (option_takes_value(option) ? 1 : 0);
        if (std::strlen(upper) == name_length && std::strncmp(upper, option.keyword, name_length) == 0) return &option;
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

// A timing option on one record.  Given for the whole list, a delay fills
// only the pictures that have none of their own.
void option_set_timing(uint8_t id, int32_t value, DirectoryRecord& record, bool whole_list) {
    switch (id) {
    case OPTION_ANIMATE: record.animate = 1; break;
    case OPTION_DELAY:
        if (!whole_list || record.delay == 0) record.delay = value;
        break;
    case OPTION_FADE: record.fade_in = record.fade_out = 1; break;
    case OPTION_DISSOLVE: record.dissolve = 1; break;
    }
}

void option_set(const PackOption& option, int32_t value, uint8_t place, DirectoryRecord& record) {
    switch (option.id) {
    case OPTION_MODE: record.mode = static_cast<int16_t>(value); break;
    case OPTION_AUTOSCALE: record.autoscale = 1; break;
    case OPTION_CYCLE: trailer.cycle = static_cast<int16_t>(value); break;
    case OPTION_STOPKEY: trailer.stop_key = static_cast<uint16_t>(value); break;
    case OPTION_FORCE: pack_force = 1; break;
    case OPTION_HTML: pack_html = 1; break;
    case OPTION_EXTRACT:
    case OPTION_LIST: break;  // commands: see pack_command_of
    default:
        if (place != PACK_AFTER_LIST) {
            option_set_timing(option.id, value, record, false);
        } else {
            for (int16_t i = 0; i < trailer.count; ++i) option_set_timing(option.id, value, directory[i], true);
        }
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
                          option->lowest, option->highest,
                          static_cast<int>(std::strchr(option->shown, '=') - option->shown + 1), option->shown);
            return false;
        }
    }
    option_set(*option, value, place, record);
    return true;
}

uint8_t pack_command_of(const char* word) {
    if (word[0] != '/') return PACK_NO_COMMAND;
    char upper[PACK_TEXT_SIZE];
    pack_upper(word, upper, sizeof upper);
    const PackOption* option = option_find(upper);
    if (!option) return PACK_NO_COMMAND;
    if (option->id == OPTION_EXTRACT) return PACK_COMMAND_EXTRACT;
    if (option->id == OPTION_LIST) return PACK_COMMAND_LIST;
    return PACK_NO_COMMAND;
}
