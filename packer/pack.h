// KELVOR: one program that is both the packager, which turns GIF pictures
// into self-displaying programs, and every viewer it writes.  Start-up
// decides which one is running; this header is the whole of that side:
// the shared state, the open files, the stops, start-up, the command line,
// list files, the builder and the slideshow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "packer/container.h"
#include "svga/svga.h"

// ---------------------------------------------------------------- texts

constexpr char PACK_BANNER[] = "KELVOR 3.0  GIF pictures into self-showing programs";
constexpr char PACK_USAGE[] =
    "Usage:  KELVOR [?] infilename[.GIF] [outfilename[.EXE]]\n"
    "        /mode=0,1,2,.. /autoscale /animate /delay=s /fade /dissolve /html\n"
    "  or:   KELVOR @listfile [outfilename[.EXE]] /cycle=n /stopkey=k\n"
    "        /animate /delay=s /fade /dissolve /html\n"
    "  or:   KELVOR /extract program [folder] [/force]\n"
    "  or:   KELVOR /list program";
constexpr char PACK_OPTIONS_ONE[] = "Options:  [?] /mode=m /autoscale";
constexpr char PACK_OPTIONS_MANY[] = "Options:  /cycle=n /stopkey=k";

// ---------------------------------------------------------------- limits

constexpr int OUTPUT_NAME_SIZE = 100;  // 99 characters and the zero
constexpr int OUTPUT_NAME_CHARS = OUTPUT_NAME_SIZE - 1;
constexpr int PACK_TEXT_SIZE = 512;                         // working copies of arguments and words
constexpr int PACK_MESSAGE_SIZE = 216;                      // a formatted message with a file name
constexpr int PACK_CAUSE_SIZE = 640;                        // the line that says why, with a name or two in it
constexpr int16_t PACK_HIGHEST_MODE = SVGA_MODE_1280X1024;  // the planar mode is not offered
constexpr uint16_t ASCII_ESC = 27;                          // the key code Esc reads as (its ASCII code)

// ---------------------------------------------------------------- shared state
// The floors of the program, from the ground up: the shared state, the
// string routines and the options; the open files; the stops; the
// container; the presentation, list files, the builder, "/list" and
// "/extract"; the command line and the slideshow; start-up on top.  A part
// calls only the parts below it.

extern uint16_t is_viewer;        // 1: a produced viewer; 0: the packager
extern uint16_t graphics_active;  // 1 once a graphics mode was entered
extern char output_name[OUTPUT_NAME_SIZE];

// ---------------------------------------------------------------- open files

// Files the program has open, its own file (self_file) among them.  A fatal
// stop or a break closes those still open; a break also abandons the output
// being written.
FILE* pack_track(FILE* file);  // counts an opened file (nullptr passes through)
void pack_fclose(FILE* file);
void pack_close_files();
void pack_writing_output(FILE* output);  // the replacement now being written; nullptr: none
void pack_discard_output();              // abandons that replacement and closes the files
// DOS notices a break at its calls; long copies make one now and then.
void pack_check_break();

// ---------------------------------------------------------------- stops

// Fatal stops: text mode back if graphics were on, the banner (not for the
// plain one), the message on standard error, every file closed, exit
// status 1.  The "because" forms add a line with the cause below the message.
[[noreturn]] void pack_fatal(const char* message);
[[noreturn]] void pack_fatal_plain(const char* message);
[[noreturn]] void pack_fatal_because(const char* message, const char* cause);
[[noreturn]] void pack_fatal_plain_because(const char* message, const char* cause);
// Wrong arguments or a wrong list file: the banner, the cause in one line
// (printf-style), then the usage text, or a viewer's options line.
[[noreturn]] void pack_refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The packager's usage text, or the options line of this viewer.
const char* pack_usage_text();
// Prints the empty line, the banner line and an empty line (standard output).
void pack_print_banner();
// A replacement for `name` (see dos_create_replacement), or a stop with
// "`failure` NAME" and the system's reason.
FILE* pack_create_replacement(const char* name, const char* failure);
// A stop for a file that cannot be read: its name and the system's reason.
[[noreturn]] void pack_read_error(const char* name);
// The break handler (INT 23h).
void pack_break();

// ---------------------------------------------------------------- start-up

// Sets the packer's state to its program-start values.
void pack_init();
// The program: argument zero is its own path.  Returns 0; stops end it.
int pack_main(int argc, char** argv);
// The end of a viewer run: the directory released, the text mode back.
void pack_shutdown();

// ---------------------------------------------------------------- strings

// An upper-cased copy of `text` into `out` (ASCII letters).
void pack_upper(const char* text, char* out, size_t out_size);
// `length` characters from the 1-based position `start`, as far as there are.
void pack_substring(const char* text, int start, int length, char* out, size_t out_size);
// The last component of a path: what follows its last '/' or '\'.
const char* pack_last_component(const char* name);
// Gives `name` the extension (with its dot) when its last component has
// none; with `replace`, in place of the one it has.  False when the result
// would not fit.
bool pack_default_extension(char* name, size_t name_size, const char* extension, bool replace);
// True when `text` begins with `keyword` (compared as a substring of its length).
bool pack_is_keyword(const char* text, const char* keyword);
// A value written as decimal digits only, from `lowest` to `highest`.
// False for anything else (nothing, a sign, another character, out of range).
bool pack_read_value(const char* text, int32_t lowest, int32_t highest, int32_t* value);

// ---------------------------------------------------------------- options

// Where a word stands, for the options that may stand there.
constexpr uint8_t PACK_IN_ONE_PICTURE = 1;  // the packager's one-picture form
constexpr uint8_t PACK_AFTER_LIST = 2;      // the command line after "@listfile"
constexpr uint8_t PACK_IN_LIST_LINE = 4;    // a picture's line in a list file
constexpr uint8_t PACK_IN_VIEWER = 8;       // a written program's command line
constexpr uint8_t PACK_AS_COMMAND = 16;     // the packager's first argument, naming a command
constexpr uint8_t PACK_IN_EXTRACT = 32;     // the command line of "/extract"
// The commands that work on a written program.
constexpr uint8_t PACK_NO_COMMAND = 0;
constexpr uint8_t PACK_COMMAND_EXTRACT = 1;
constexpr uint8_t PACK_COMMAND_LIST = 2;
// Which command a word names, or PACK_NO_COMMAND.
uint8_t pack_command_of(const char* word);
// "/force" given: an extraction may write over existing files.
extern uint16_t pack_force;
// "/html" given: the show is written as a web page.
extern uint16_t pack_html;

// Whether a word is an option: it begins with '/' and is one of the
// options (any letter case), or reads as no path.  A Unix path such as
// "/usr/share/pic.gif" is a name: it has a further separator, or names
// something that exists.
bool pack_is_option(const char* word);
// Whether a word is an option written with '-' for '/' ("-mode=2"): a
// habit from other systems, refused rather than taken as a file name.  The
// cause, naming the form to use, goes into `cause` (PACK_CAUSE_SIZE).
bool pack_is_dashed_option(const char* word, char* cause);
// Applies an option word standing at `place` to the trailer, or for a
// picture's options to `record`.  False, with the cause written into
// `cause` (PACK_CAUSE_SIZE), when it is no option of that place or its
// value is not one it takes.
bool pack_apply_option(const char* word, uint8_t place, DirectoryRecord& record, char* cause);

// ---------------------------------------------------------------- command line and list file

void pack_parse_command_line(int argc, char** argv);
// Fills `directory`, `trailer` and `output_name` from a list file.
void pack_read_list_file(const char* list_name);
// The list file named on the command line; empty in the one-picture form.
extern char pack_list_name[OUTPUT_NAME_SIZE];

// ---------------------------------------------------------------- builder and slideshow

void pack_build_output(const char* output);

// "/html" (pack_html): the show is written as one web page (page.cpp)
// instead of a program.  The builder writes the page's head, then the
// container's bytes through page_write_data (as base64), then the rest.
// Each returns false when a write failed (errno says why).
bool page_face_built();         // false: KELVOR was built without the web face
int64_t page_carried_length();  // the bytes of the page and its footer in KELVOR's file
bool page_begin(FILE* file);
bool page_write_data(const void* bytes, size_t count);
bool page_end();
int64_t page_length();          // the bytes of the page written so far
bool page_is_ours(FILE* file);  // a page KELVOR wrote (the position is left anywhere)
// "/list": a written program's directory on standard output.
void pack_list_program(const char* program);
// "/extract": each picture of a written program as its own GIF file in
// `folder` (nullptr: the current one), never over an existing file unless
// pack_force is set; every record checked before anything is written.
void pack_extract_program(const char* program, const char* folder);
void viewer_slideshow();
