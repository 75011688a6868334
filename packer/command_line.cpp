// The command line of both roles: the packager takes a picture or a list
// file, an output name and options, and settles the output name; a viewer
// takes a few options for its show.
#include <strings.h>

#include <cerrno>
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"

char pack_list_name[OUTPUT_NAME_SIZE];

namespace {

constexpr int PACK_MAX_ARGUMENTS = 7;  // argument zero and six more

// Copies a name into a field of `size`, zero-filling the rest; a name that
// does not fit is refused.
void pack_copy_name(char* field, size_t size, const char* name, const char* what) {
    size_t length = std::strlen(name);
    if (length >= size) pack_refuse("%s %s is too long: at most %zu characters", what, name, size - 1);
    std::memset(field, 0, size);
    std::memcpy(field, name, length);
}

void pack_copy_output_name(const char* name) { pack_copy_name(output_name, sizeof output_name, name, "Output name"); }

// Refuses an option written with '-', naming the form it takes.
void pack_refuse_dashed_option(const char* word) {
    char cause[PACK_CAUSE_SIZE];
    if (pack_is_dashed_option(word, cause)) pack_refuse("%s", cause);
}

// An option at `place`, applied to the first record; refused with its cause.
void pack_take_option(const char* word, uint8_t place) {
    char cause[PACK_CAUSE_SIZE];
    if (!pack_apply_option(word, place, directory[0], cause)) pack_refuse("%s", cause);
}

// "KELVOR @list [output] /cycle=n /stopkey=k"
void pack_parse_list_form(int argc, char** argv) {
    if (!argv[1][1]) pack_refuse("No list file named after @");
    pack_copy_name(pack_list_name, sizeof pack_list_name, argv[1] + 1, "List file name");
    pack_read_list_file(pack_list_name);
    for (int i = 2; i < argc; ++i) {
        pack_refuse_dashed_option(argv[i]);
        if (pack_is_option(argv[i])) pack_take_option(argv[i], PACK_AFTER_LIST);
        else pack_copy_output_name(argv[i]);
    }
}

// "KELVOR picture [output] options", or a viewer's options.
void pack_parse_picture_form(int argc, char** argv) {
    int names = 0;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        pack_refuse_dashed_option(argument);
        if (pack_is_option(argument)) {
            pack_take_option(argument, is_viewer ? PACK_IN_VIEWER : PACK_IN_ONE_PICTURE);
        } else if (std::strcmp(argument, "?") == 0) {
            // A viewer answers "?" with its error stop: the options line, status 1.
            if (is_viewer) pack_fatal(pack_usage_text());
            // The packager's banner, asked for: a report on standard output.
            pack_print_banner();
            pack_close_files();
            dos_exit(0);
        } else if (is_viewer) {
            pack_refuse("%s: this program takes no file names, only options", argument);
        } else if (++names == 1) {
            pack_copy_name(directory[0].name, sizeof directory[0].name, argument, "Picture name");
            pack_copy_output_name(argument);
        } else if (names == 2) {
            pack_copy_output_name(argument);
        } else {
            pack_refuse("%s: a third name; expected a picture and at most one output name", argument);
        }
    }
}

// "KELVOR /extract program [folder] [/force]" and "KELVOR /list program":
// run here, and the packager ends.
[[noreturn]] void pack_run_command(uint8_t command, int argc, char** argv) {
    const int most_names = command == PACK_COMMAND_EXTRACT ? 2 : 1;
    const char* names[2] = {nullptr, nullptr};
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        pack_refuse_dashed_option(argv[i]);
        if (pack_is_option(argv[i])) {
            if (command != PACK_COMMAND_EXTRACT) pack_refuse("%s: %s takes a program name only", argv[i], argv[1]);
            pack_take_option(argv[i], PACK_IN_EXTRACT);
        } else if (count < most_names) {
            names[count++] = argv[i];
        } else {
            pack_refuse("%s: one name too many after %s", argv[i], argv[1]);
        }
    }
    if (!names[0]) pack_refuse("No program named after %s", argv[1]);
    if (command == PACK_COMMAND_EXTRACT) pack_extract_program(names[0], names[1]);
    else pack_list_program(names[0]);
    dos_exit(0);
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
// was.  Only a program (with /html, a page) KELVOR wrote is ever replaced:
// an existing file without a trailer (a page's first line), a folder, a
// device or a pipe is refused.  A link under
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
        bool ours = existing && (pack_html ? page_is_ours(existing) : container_has_trailer(existing));
        if (existing) pack_fclose(existing);
        if (!ours) {
            std::snprintf(message, sizeof message, "Output file %s exists and is not a KELVOR %s!", output_name,
                          pack_html ? "page" : "program");
            pack_fatal(message);
        }
    }
    dos_abandon_replacement(pack_create_replacement(output_name, "Unable to open output file"));
}

// The input takes ".GIF" and the output ".EXE" (".HTML" for a page) when
// they have no extension; an output that would be the input takes the
// extension in place of its own, and failing that is "KELVOR.EXE"
// ("KELVOR.HTML").  An output named after a list file with an extension
// takes the output's extension in place of it, so the list file stays.
void pack_settle_output_name() {
    if (!container_name_picture(directory[0], directory[0].name))
        pack_refuse("Picture name %s.GIF is too long: at most %zu characters", directory[0].name,
                    sizeof directory[0].name - 1);
    const char* extension = pack_html ? ".HTML" : ".EXE";
    char name[PACK_TEXT_SIZE];
    pack_upper(output_name, name, sizeof name);
    bool from_list = pack_list_name[0] && std::strcmp(output_name, pack_list_name) == 0;
    bool fits = pack_default_extension(name, sizeof output_name, extension, from_list);
    if (fits && std::strcmp(name, directory[0].name) == 0)
        fits = pack_default_extension(name, sizeof output_name, extension, true);
    if (!fits)
        pack_refuse("Output name %s%s is too long: at most %zu characters", output_name, extension,
                    sizeof output_name - 1);
    if (std::strcmp(name, directory[0].name) == 0) std::snprintf(name, sizeof name, "KELVOR%s", extension);
    std::strcpy(output_name, name);
    pack_check_output_is_new();
    pack_probe_output();
}

}  // namespace

void pack_parse_command_line(int argc, char** argv) {
    // "/LICENCES" alone: the licences of the libraries built into the program.
    if (argc == 2 && (strcasecmp(argv[1], "/LICENCES") == 0 || strcasecmp(argv[1], "/LICENSES") == 0)) {
        dos_print_notices();
        pack_close_files();
        dos_exit(0);
    }
    if (argc > PACK_MAX_ARGUMENTS)
        pack_refuse("Too many arguments: %d given, at most %d", argc - 1, PACK_MAX_ARGUMENTS - 1);
    output_name[0] = 0;
    if (!is_viewer && argc > 1 && pack_command_of(argv[1]) != PACK_NO_COMMAND) {
        pack_run_command(pack_command_of(argv[1]), argc, argv);
    } else if (!is_viewer && argc > 1 && argv[1][0] == '@') {
        pack_parse_list_form(argc, argv);
    } else {
        pack_parse_picture_form(argc, argv);
    }
    if (!is_viewer) pack_settle_output_name();
}
