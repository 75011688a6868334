// The builder: writes a new program made of the viewer taken from the
// packager's own file, each picture followed by its record, and the
// trailer, and reports what it wrote.  Every write is checked: a build
// that cannot write the whole program leaves none behind.
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"

namespace {

constexpr int BUILDER_BLOCK_SIZE = 1024;
constexpr int32_t BUILDER_BREAK_CHECK_BYTES = 1024;  // a break is looked for this often

FILE* builder_output = nullptr;
const char* builder_output_name = nullptr;

// Stops the build: the half-written output goes, then the message.
[[noreturn]] void builder_fail(const char* format, const char* name) {
    char message[PACK_MESSAGE_SIZE];
    std::snprintf(message, sizeof message, format, name);
    pack_discard_output();
    builder_output = nullptr;
    pack_fatal_plain(message);
}

void builder_write(const void* bytes, size_t count) {
    if (std::fwrite(bytes, 1, count, builder_output) != count)
        builder_fail("Error writing to file %s", builder_output_name);
}

int32_t builder_file_length(FILE* file) {
    std::fseek(file, 0, SEEK_END);
    return static_cast<int32_t>(std::ftell(file));
}

// The viewer: the packager's own file without its picture, record and
// trailer, copied byte by byte.  Returns its length.
int32_t builder_copy_stub(FILE* self) {
    int32_t stub_length = builder_file_length(self) - PACKAGER_TAIL_LENGTH;
    std::rewind(self);
    for (int32_t i = 0; i < stub_length; ++i) {
        if (i % BUILDER_BREAK_CHECK_BYTES == 0) pack_check_break();
        if (std::putc(std::getc(self), builder_output) == EOF)
            builder_fail("Error writing to file %s", builder_output_name);
    }
    pack_fclose(self);
    return stub_length > 0 ? stub_length : 0;
}

FILE* builder_open_input(const char* name) {
    FILE* input = pack_fopen(name, "rb");
    if (input) {
        // A name that opens but cannot be read (a folder) is no picture file.
        std::getc(input);
        if (std::ferror(input)) {
            pack_fclose(input);
            input = nullptr;
        } else {
            std::rewind(input);
        }
    }
    if (!input) builder_fail("Can't open input file %s", name);
    return input;
}

void builder_report(const DirectoryRecord& record, int16_t index) {
    if (index > 0) dos_print("\n");
    dos_printf(" Input: %s, length %ld\n", record.name, static_cast<long>(record.length));
    if (record.mode != MODE_AUTOMATIC) dos_printf("  Mode: %d\n", record.mode);
    if (record.autoscale) dos_print("Option: autoscale\n");
}

// Copies the picture's bytes whole, in blocks.  Returns how many.
int32_t builder_copy_picture(const char* name) {
    FILE* input = builder_open_input(name);
    uint8_t block[BUILDER_BLOCK_SIZE];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, input)) == sizeof block) {
        builder_write(block, got);
        pack_check_break();
    }
    builder_write(block, got);
    if (std::ferror(input)) builder_fail("Can't open input file %s", name);
    int32_t length = static_cast<int32_t>(std::ftell(input));
    pack_fclose(input);
    return length;
}

// One picture and its record.  Returns the bytes written.
int32_t builder_add_picture(DirectoryRecord& record, int16_t index) {
    FILE* input = builder_open_input(record.name);
    record.length = builder_file_length(input);
    if (record.length < 10) builder_fail("Damaged input file %s?", record.name);
    pack_fclose(input);
    builder_report(record, index);
    record.length = builder_copy_picture(record.name);
    builder_write(&record, sizeof record);
    return record.length + RECORD_SIZE;
}

// Closes the output and checks that everything reached the file.
void builder_close_output() {
    FILE* output = builder_output;
    builder_output = nullptr;
    bool flushed = std::fflush(output) == 0 && !std::ferror(output);
    pack_fclose(output);
    if (!flushed) builder_fail("Error writing to file %s", builder_output_name);
}

}  // namespace

void pack_build_output(const char* output) {
    FILE* self = pack_fopen(self_path, "rb");
    if (!self) pack_fatal("Can't open myself!?  Using DOS 3.x ?");
    builder_output = pack_fopen(output, "wb");
    if (!builder_output) {
        char message[PACK_MESSAGE_SIZE];
        std::snprintf(message, sizeof message, "Can't open output file %s", output);
        pack_fatal(message);
    }
    builder_output_name = output;
    pack_writing_output(output);
    int32_t total = builder_copy_stub(self);
    pack_print_banner();
    if (trailer.count > MAX_PICTURES) trailer.count = MAX_PICTURES;
    for (int16_t i = 0; i < trailer.count; ++i) total += builder_add_picture(directory[i], i);
    builder_write(&trailer, sizeof trailer);
    total += TRAILER_SIZE;
    builder_close_output();
    pack_writing_output(nullptr);
    // A file system without execute permissions still holds the whole program.
    (void)dos_set_executable(output);
    dos_printf("\nOutput: %s, length %ld\n", output, static_cast<long>(total));
}
