// The command line of both roles: the packager takes a picture or a list
// file, an output name and options, and settles the output name; a viewer
// takes a few options for its show.
#include <strings.h>

#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"

char pack_list_name[OUTPUT_NAME_SIZE];

namespace {

constexpr int PACK_MAX_ARGUMENTS = 7;  // argument zero and six more
constexpr char PACK_FALLBACK_OUTPUT[] = "KELVOR.EXE";

// Wrong arguments: a viewer answers with its options line, the packager
// with its usage text.
[[noreturn]] void pack_usage_stop() {
    if (is_viewer) pack_fatal(trailer.count <= 1 ? PACK_OPTIONS_ONE : PACK_OPTIONS_MANY);
    pack_fatal(PACK_USAGE);
}

void pack_upper_in_place(char* text) { pack_upper(text, text, std::strlen(text) + 1); }

// Copies a name into a field of `size`, zero-filling the rest; a name that
// does not fit is refused.
void pack_copy_name(char* field, size_t size, const char* name) {
    size_t length = std::strlen(name);
    if (length >= size) pack_usage_stop();
    std::memset(field, 0, size);
    std::memcpy(field, name, length);
}

// "/STOPKEY=" and "/CYCLE=", which every form takes.  False for others.
bool pack_apply_show_option(const char* option) {
    if (pack_is_keyword(option, "/STOPKEY=")) {
        trailer.stop_key = static_cast<uint16_t>(pack_read_number(option + std::strlen("/STOPKEY=")));
        return true;
    }
    if (pack_is_keyword(option, "/CYCLE=")) {
        trailer.cycle = pack_read_number(option + std::strlen("/CYCLE="));
        return true;
    }
    return false;
}

// An option of the one-picture form or of a viewer.
void pack_apply_option(char* option) {
    pack_upper_in_place(option);
    if (!pack_apply_picture_option(directory[0], option) && !pack_apply_show_option(option)) pack_usage_stop();
}

// "KELVOR @list [output] /cycle=n /stopkey=k"
void pack_parse_list_form(int argc, char** argv) {
    pack_copy_name(pack_list_name, sizeof pack_list_name, argv[1] + 1);
    pack_read_list_file(pack_list_name);
    for (int i = 2; i < argc; ++i) {
        char* argument = argv[i];
        if (argument[0] != '/') {
            pack_copy_name(output_name, sizeof output_name, argument);
            continue;
        }
        pack_upper_in_place(argument);
        if (!pack_apply_show_option(argument)) pack_usage_stop();
    }
}

// "KELVOR picture [output] options", or a viewer's options.
void pack_parse_picture_form(int argc, char** argv) {
    int names = 0;
    for (int i = 1; i < argc; ++i) {
        char* argument = argv[i];
        if (argument[0] == '/') {
            pack_apply_option(argument);
        } else if (std::strcmp(argument, "?") == 0) {
            if (is_viewer) pack_usage_stop();
            pack_print_banner();
            pack_close_files();
            dos_exit(0);
        } else if (is_viewer) {
            pack_usage_stop();  // a viewer takes no names
        } else if (++names == 1) {
            pack_copy_name(directory[0].name, sizeof directory[0].name, argument);
            pack_copy_name(output_name, sizeof output_name, argument);
        } else if (names == 2) {
            pack_copy_name(output_name, sizeof output_name, argument);
        } else {
            pack_usage_stop();
        }
    }
}

// Refuses an output that would write over a file the build reads: the
// packager itself, the list file or one of the pictures.
void pack_check_output_is_new() {
    char message[PACK_MESSAGE_SIZE];
    if (dos_same_file(output_name, self_path)) {
        std::snprintf(message, sizeof message, "Output file %s is the packager itself!", output_name);
        pack_fatal(message);
    }
    if (pack_list_name[0] && dos_same_file(output_name, pack_list_name)) {
        std::snprintf(message, sizeof message, "Output file %s is the list file!", output_name);
        pack_fatal(message);
    }
    for (int16_t i = 0; i < trailer.count; ++i) {
        const char* picture = directory[i].name;
        if (std::strcmp(output_name, picture) == 0 || dos_same_file(output_name, picture)) {
            std::snprintf(message, sizeof message, "Output file %s is also an input picture!", output_name);
            pack_fatal(message);
        }
    }
}

// Finds out whether the output may be written, leaving every file as it
// was.  Only a program KELVOR wrote is ever replaced: an existing file
// without a trailer, a folder, a device or a pipe is refused.  A link under
// the output name is replaced by the new program, never followed.  The
// folder must take a new file.
void pack_probe_output() {
    char message[PACK_MESSAGE_SIZE];
    uint8_t kind = dos_file_kind(output_name, false);
    if (kind == DOS_KIND_OTHER) {
        std::snprintf(message, sizeof message, "Output file %s is not a regular file!", output_name);
        pack_fatal(message);
    }
    if (kind == DOS_KIND_FILE) {
        FILE* existing = pack_track(dos_open_regular(output_name));
        bool ours = existing && container_has_trailer(existing);
        if (existing) pack_fclose(existing);
        if (!ours) {
            std::snprintf(message, sizeof message, "Output file %s exists and is not a KELVOR program!",
                          output_name);
            pack_fatal(message);
        }
    }
    FILE* probe = dos_create_replacement(output_name);
    if (!probe) {
        std::snprintf(message, sizeof message, "Unable to open output file %s", output_name);
        pack_fatal(message);
    }
    dos_abandon_replacement(probe);
}

// The input takes ".GIF" and the output ".EXE" when they have no extension;
// an output that would be the input takes ".EXE" in its place, and failing
// that is "KELVOR.EXE".  An output named after a list file with an
// extension takes ".EXE" in place of it, so the list file stays.
void pack_settle_output_name() {
    pack_name_picture(directory[0], directory[0].name);
    char name[PACK_TEXT_SIZE];
    pack_upper(output_name, name, sizeof name);
    bool from_list = pack_list_name[0] && std::strcmp(output_name, pack_list_name) == 0;
    if (!pack_default_extension(name, sizeof output_name, ".EXE", from_list)) pack_usage_stop();
    if (std::strcmp(name, directory[0].name) == 0 &&
        !pack_default_extension(name, sizeof output_name, ".EXE", true))
        pack_usage_stop();
    if (std::strcmp(name, directory[0].name) == 0) std::strcpy(name, PACK_FALLBACK_OUTPUT);
    std::strcpy(output_name, name);
    pack_check_output_is_new();
    pack_probe_output();
}

}  // namespace

bool pack_apply_picture_option(DirectoryRecord& record, const char* option) {
    if (pack_is_keyword(option, "/MODE=")) {
        record.mode = pack_clamp_mode(pack_read_number(option + std::strlen("/MODE=")));
        return true;
    }
    if (pack_is_keyword(option, "/AUTOSCALE")) {
        record.autoscale = 1;
        return true;
    }
    return false;
}

void pack_name_picture(DirectoryRecord& record, const char* name) {
    char upper[PACK_TEXT_SIZE];
    pack_upper(name, upper, sizeof upper);
    if (std::strlen(name) >= sizeof upper || !pack_default_extension(upper, sizeof record.name, ".GIF", false))
        pack_fatal(PACK_USAGE);
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, upper, std::strlen(upper));
}

void pack_parse_command_line(int argc, char** argv) {
    // "/LICENCES" alone: the licences of the libraries built into the program.
    if (argc == 2 && (strcasecmp(argv[1], "/LICENCES") == 0 || strcasecmp(argv[1], "/LICENSES") == 0)) {
        dos_print_notices();
        pack_close_files();
        dos_exit(0);
    }
    if (argc < 1 || argc > PACK_MAX_ARGUMENTS) pack_usage_stop();
    output_name[0] = 0;
    if (!is_viewer && argc > 1 && argv[1][0] == '@') {
        pack_parse_list_form(argc, argv);
    } else {
        pack_parse_picture_form(argc, argv);
    }
    if (!is_viewer) pack_settle_output_name();
}
