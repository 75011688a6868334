// The files the program has open, its own file among them, so that a
// fatal stop or a break can close them all, and the output being written,
// so that a break never leaves half a program behind: the output is
// written as a replacement, which is abandoned, leaving the file under the
// output name as it was.
#include "packer/pack.h"
#include "pc/pc.h"

namespace {

// The own file, the list file, and the builder's own file, input and
// output: never more than four at once.
constexpr int PACK_MAX_OPEN_FILES = 8;

FILE* pack_open_files[PACK_MAX_OPEN_FILES];
FILE* pack_output_writing = nullptr;  // the replacement being written

}  // namespace

FILE* pack_track(FILE* file) {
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

void pack_writing_output(FILE* output) { pack_output_writing = output; }

void pack_discard_output() {
    FILE* output = pack_output_writing;
    pack_output_writing = nullptr;
    dos_abandon_replacement(output);
    pack_close_files();
}

void pack_check_break() {
    // A pause of no time is a DOS call like any other: a break pending is
    // acted on here.
    dos_pause_ms(0);
}
