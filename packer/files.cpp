// The files the program has open, so that a fatal stop or a break can close
// them all, and the output being written, so that a break never leaves half
// a program behind.
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"

namespace {

// The own file, the list file, and the builder's own file, input and
// output: never more than four at once.
constexpr int PACK_MAX_OPEN_FILES = 8;

FILE* pack_open_files[PACK_MAX_OPEN_FILES];
char pack_output_writing[OUTPUT_NAME_SIZE];  // empty: no output being written

}  // namespace

FILE* pack_fopen(const char* name, const char* mode) {
    FILE* file = dos_fopen(name, mode);
    if (!file) return nullptr;
    for (FILE*& slot : pack_open_files) {
        if (!slot) {
            slot = file;
            return file;
        }
    }
    dos_fclose(file);  // more files than the program ever opens at once
    return nullptr;
}

void pack_fclose(FILE* file) {
    for (FILE*& slot : pack_open_files)
        if (slot == file) slot = nullptr;
    dos_fclose(file);
}

void pack_close_files() {
    for (FILE*& slot : pack_open_files) {
        if (slot) dos_fclose(slot);
        slot = nullptr;
    }
    self_file = nullptr;
}

void pack_writing_output(const char* name) {
    if (!name) {
        pack_output_writing[0] = 0;
        return;
    }
    std::strncpy(pack_output_writing, name, sizeof pack_output_writing - 1);
    pack_output_writing[sizeof pack_output_writing - 1] = 0;
}

void pack_discard_output() {
    pack_close_files();
    if (pack_output_writing[0]) dos_delete(pack_output_writing);
    pack_output_writing[0] = 0;
}

void pack_check_break() {
    // A pause of no time is a DOS call like any other: a break pending is
    // acted on here.
    dos_pause_ms(0);
}
