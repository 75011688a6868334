// KELVOR: one program that is both the packager, which turns GIF pictures
// into self-displaying programs, and every viewer it writes.  Start-up
// decides which one is running; this header is the whole of that side:
// start-up and the two fatal stops, the command line, list files, the
// builder and the slideshow.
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
    "        /mode=0,1,2,.. /autoscale\n"
    "  or:   KELVOR @listfile [outfilename[.EXE]] /cycle=n /stopkey=k";
constexpr char PACK_OPTIONS_ONE[] = "Options:  [?] /mode=m /autoscale";
constexpr char PACK_OPTIONS_MANY[] = "Options:  /cycle=n /stopkey=k";

// ---------------------------------------------------------------- limits

constexpr int OUTPUT_NAME_SIZE = 100;   // 99 characters and the zero
constexpr int OUTPUT_NAME_CHARS = OUTPUT_NAME_SIZE - 1;
constexpr int PACK_TEXT_SIZE = 512;     // working copies of arguments and words
constexpr int PACK_MESSAGE_SIZE = 216;  // a formatted message with a file name
constexpr int16_t PACK_HIGHEST_MODE = SVGA_MODE_1280X1024;  // the planar mode is not offered
constexpr uint16_t ASCII_ESC = 27;      // the key code Esc reads as (its ASCII code)

// ---------------------------------------------------------------- start-up

extern uint16_t is_viewer;        // 1: a produced viewer; 0: the packager
extern uint16_t graphics_active;  // 1 once a graphics mode was entered
extern char output_name[OUTPUT_NAME_SIZE];

// Sets the packer's state to its program-start values.
void pack_init();
// The program: argument zero is its own path.  Returns 0; stops end it.
int pack_main(int argc, char** argv);
// Fatal stops: text mode back if graphics were on, the banner (not for the
// plain one), the message, every file closed, exit status 1.
[[noreturn]] void pack_fatal(const char* message);
[[noreturn]] void pack_fatal_plain(const char* message);
// The end of a viewer run: the directory released, the text mode back.
void pack_shutdown();
// Prints the empty line, the banner line and an empty line.
void pack_print_banner();

// Files the program has open.  A fatal stop or a break closes those still
// open; a break also abandons the output being written.
FILE* pack_track(FILE* file);  // counts an opened file (nullptr passes through)
void pack_fclose(FILE* file);
void pack_close_files();
void pack_writing_output(FILE* output);  // the replacement now being written; nullptr: none
void pack_discard_output();              // abandons that replacement and closes the files
// A stop for a file that cannot be read: its name and the system's reason.
[[noreturn]] void pack_read_error(const char* name);
// DOS notices a break at its calls; long copies make one now and then.
void pack_check_break();
// The break handler (INT 23h).
void pack_break();

// ---------------------------------------------------------------- strings

// An upper-cased copy of `text` into `out` (ASCII letters).
void pack_upper(const char* text, char* out, size_t out_size);
// `length` characters from the 1-based position `start`, as far as there are.
void pack_substring(const char* text, int start, int length, char* out, size_t out_size);
// Gives `name` the extension (with its dot) when it has none; with `replace`,
// in place of the one it has.  False when the result would not fit.
bool pack_default_extension(char* name, size_t name_size, const char* extension, bool replace);
// True when `text` begins with `keyword` (compared as a substring of its length).
bool pack_is_keyword(const char* text, const char* keyword);
// A decimal number: white space, a sign, digits; kept in 16 bits.
int16_t pack_read_number(const char* text);
// A "/MODE=" value cut to 0 .. PACK_HIGHEST_MODE.
int16_t pack_clamp_mode(int16_t mode);

// ---------------------------------------------------------------- command line and list file

void pack_parse_command_line(int argc, char** argv);
// "/MODE=" and "/AUTOSCALE" (upper-cased) applied to a record; false for
// any other option.
bool pack_apply_picture_option(DirectoryRecord& record, const char* option);
// Stores a picture name into a record: upper-cased, ".GIF" when it has no
// extension.  A name too long for the record stops with the usage text.
void pack_name_picture(DirectoryRecord& record, const char* name);
// Fills `directory`, `trailer` and `output_name` from a list file.
void pack_read_list_file(const char* list_name);
// The list file named on the command line; empty in the one-picture form.
extern char pack_list_name[OUTPUT_NAME_SIZE];

// ---------------------------------------------------------------- builder and slideshow

void pack_build_output(const char* output);
void viewer_slideshow();
