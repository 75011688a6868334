// The builder: writes a new program made of the viewer taken from the
// packager's own file, each picture followed by its record, and the
// trailer, and reports what it wrote.  The program is written as a
// replacement of the output: it takes the output's name only once it is
// complete, so a build that fails or is broken off leaves the file under
// that name as it was.
#include <cerrno>
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"

namespace {

constexpr size_t BUILDER_BLOCK_SIZE = 64 * 1024;  // a break is looked for once a block
// The format's lengths and positions are signed 32-bit: the whole program
// must stay within them.
constexpr int64_t BUILDER_MAX_PROGRAM = INT32_MAX;

FILE* builder_output = nullptr;
const char* builder_output_name = nullptr;
uint8_t builder_block[BUILDER_BLOCK_SIZE];

// The smallest picture the viewer can begin to show: the signature and
// version (6 bytes) and the logical screen descriptor (7).
constexpr int64_t BUILDER_GIF_HEAD = 13;
constexpr char BUILDER_GIF_SIGNATURE[] = "GIF";  // what the viewer checks

// Stops the build: the half-written program goes, then the message and,
// when given, its cause.
[[noreturn]] void builder_fail(const char* format, const char* name, const char* cause = nullptr) {
    char message[PACK_MESSAGE_SIZE];
    std::snprintf(message, sizeof message, format, name);
    pack_discard_output();
    builder_output = nullptr;
    pack_fatal_plain_because(message, cause);
}

// The same for a failed system call: errno is the cause.
[[noreturn]] void builder_fail_errno(const char* format, const char* name) {
    const int reason = errno;
    builder_fail(format, name, reason ? std::strerror(reason) : nullptr);
}

// A page takes the container's bytes as base64 (page.cpp).
void builder_write(const void* bytes, size_t count) {
    errno = 0;
    bool written = pack_html ? page_write_data(bytes, count) : std::fwrite(bytes, 1, count, builder_output) == count;
    if (!written) builder_fail_errno("Error writing to file %s", builder_output_name);
}

// Copies `count` bytes from `input` to the output in blocks; a read that
// falls short is an error naming `input_name`.
void builder_copy(FILE* input, const char* input_name, int64_t count) {
    while (count > 0) {
        pack_check_break();
        size_t want =
            count < static_cast<int64_t>(sizeof builder_block) ? static_cast<size_t>(count) : sizeof builder_block;
        errno = 0;
        size_t got = std::fread(builder_block, 1, want, input);
        if (got != want) pack_read_error(input_name);
        builder_write(builder_block, got);
        count -= static_cast<int64_t>(got);
    }
}

// The length of an open input; a length that cannot be told is a read error.
int64_t builder_file_length(FILE* file, const char* name) {
    errno = 0;
    int64_t length = dos_file_length(file);
    if (length < 0) pack_read_error(name);
    return length;
}

// The viewer: the packager's own file without its picture, record and
// trailer, nor the web page it carries, read through the file start-up
// opened.  Returns its length.
int64_t builder_copy_stub() {
    FILE* self = pack_track(dos_duplicate(self_file));
    if (!self) pack_fatal_because("Can't open myself!?  Using DOS 3.x ?", std::strerror(errno));
    int64_t stub_length = builder_file_length(self, self_path) - PACKAGER_TAIL_LENGTH - page_carried_length();
    if (stub_length < 0) stub_length = 0;
    errno = 0;
    if (dos_seek(self, 0) != 0) pack_read_error(self_path);
    builder_copy(self, self_path, stub_length);
    pack_fclose(self);
    return stub_length;
}

// What goes before the pictures: the viewer, or the page up to the place of
// its pictures.  Returns the program bytes written.
int64_t builder_begin() {
    if (!pack_html) return builder_copy_stub();
    errno = 0;
    if (!page_begin(builder_output)) builder_fail_errno("Error writing to file %s", builder_output_name);
    return 0;
}

// What goes after the trailer: nothing for a program, the rest of the page
// for a page.  Returns the length of the whole output.
int64_t builder_end(int64_t total) {
    if (!pack_html) return total;
    errno = 0;
    if (!page_end()) builder_fail_errno("Error writing to file %s", builder_output_name);
    return page_length();
}

FILE* builder_open_input(const char* name) {
    if (dos_file_kind(name, true) == DOS_KIND_OTHER) builder_fail("Input file %s is not a regular file!", name);
    FILE* input = pack_track(dos_open_regular(name));
    if (!input) builder_fail_errno("Can't open input file %s", name);
    return input;
}

// What would surely stop the viewer stops the build instead: a file too
// short for the GIF head, or one without the GIF signature.
void builder_check_picture(FILE* input, const char* name, int64_t length) {
    char cause[PACK_CAUSE_SIZE];
    if (length < BUILDER_GIF_HEAD) {
        std::snprintf(cause, sizeof cause,
                      "%s is %ld bytes long; a GIF picture has at least %ld (its signature and screen descriptor)",
                      name, static_cast<long>(length), static_cast<long>(BUILDER_GIF_HEAD));
        builder_fail("Damaged input file %s?", name, cause);
    }
    char head[sizeof BUILDER_GIF_SIGNATURE - 1];
    errno = 0;
    if (dos_seek(input, 0) != 0 || std::fread(head, 1, sizeof head, input) != sizeof head) pack_read_error(name);
    if (std::memcmp(head, BUILDER_GIF_SIGNATURE, sizeof head) != 0) {
        std::snprintf(cause, sizeof cause, "%s is not a GIF picture: it does not begin with GIF87a or GIF89a", name);
        builder_fail("Damaged input file %s?", name, cause);
    }
}

void builder_report(const DirectoryRecord& record, int16_t index) {
    if (index > 0) dos_print("\n");
    dos_printf(" Input: %s, length %ld\n", record.name, static_cast<long>(record.length));
    if (record.mode != MODE_AUTOMATIC) dos_printf("  Mode: %d\n", record.mode);
    if (record.autoscale) dos_print("Option: autoscale\n");
}

// One picture and its record, after `written` bytes of the program.
// Returns the bytes written.
int64_t builder_add_picture(DirectoryRecord& record, int16_t index, int64_t written) {
    FILE* input = builder_open_input(record.name);
    int64_t length = builder_file_length(input, record.name);
    builder_check_picture(input, record.name, length);
    if (written + length + RECORD_SIZE + TRAILER_SIZE > BUILDER_MAX_PROGRAM)
        builder_fail("Input file %s is too large for a program!", record.name);
    record.length = static_cast<int32_t>(length);
    builder_report(record, index);
    errno = 0;
    if (dos_seek(input, 0) != 0) pack_read_error(record.name);
    builder_copy(input, record.name, length);
    pack_fclose(input);
    builder_write(&record, sizeof record);
    return length + RECORD_SIZE;
}

// Puts the complete program under the output name.
void builder_commit_output() {
    FILE* output = builder_output;
    builder_output = nullptr;
    pack_writing_output(nullptr);
    // A file system without execute permissions still takes the program;
    // a page is no program.
    if (dos_commit_replacement(output, !pack_html) != 0)
        builder_fail_errno("Error writing to file %s", builder_output_name);
}

}  // namespace

void pack_build_output(const char* output) {
    if (pack_html && !page_face_built())
        pack_fatal_plain("This KELVOR was built without emscripten, so it cannot write web pages (/html)");
    builder_output = pack_create_replacement(output, "Can't open output file");
    builder_output_name = output;
    pack_writing_output(builder_output);
    int64_t total = builder_begin();
    pack_print_banner();
    if (trailer.count > MAX_PICTURES) trailer.count = MAX_PICTURES;
    for (int16_t i = 0; i < trailer.count; ++i) total += builder_add_picture(directory[i], i, total);
    builder_write(&trailer, sizeof trailer);
    total = builder_end(total + TRAILER_SIZE);
    builder_commit_output();
    dos_printf("\nOutput: %s, length %ld\n", output, static_cast<long>(total));
}
