// Written programs read back: "/list" prints a program's directory, and
// "/extract" writes each of its pictures out again as the GIF file it was
// packed from, byte for byte.
#include <cerrno>
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"

namespace {

constexpr uint32_t UNPACK_COPY_BLOCK = 16384;

// Opens a written program in place of the packager's own container and
// reads its trailer and directory; a file that is none is refused.
void unpack_open(const char* program) {
    container_init();  // the packager's own pictures are not needed any more
    FILE* file = pack_track(dos_open_regular(program));
    if (!file) pack_read_error(program);
    if (!container_has_trailer(file)) pack_refuse("%s is not a program KELVOR wrote", program);
    if (std::strlen(program) >= sizeof self_path) pack_refuse("Program name %s is too long", program);
    std::strcpy(self_path, program);
    self_file = file;
    container_read_trailer();
    container_read_directory();
}

// The pictures in list order: directory index count - 1 first.
const DirectoryRecord& unpack_picture(int16_t n) { return directory[trailer.count - 1 - n]; }

// A record's name without its path parts, and zero-terminated whatever the
// record holds.
void unpack_file_name(const DirectoryRecord& record, char* out, size_t size) {
    char name[RECORD_NAME_SIZE];
    std::memcpy(name, record.name, RECORD_NAME_CHARS);
    name[RECORD_NAME_CHARS] = 0;
    std::snprintf(out, size, "%s", pack_last_component(name));
}

// Every record inside the file and with a name that makes a file of its
// own, no two the same; checked before anything is written.
void unpack_check_records() {
    char name[RECORD_NAME_SIZE], other[RECORD_NAME_SIZE];
    for (int16_t n = 0; n < trailer.count; ++n) {
        if (!container_record_fits(unpack_picture(n)))
            pack_fatal_because("Corrupt EXE file!", "a picture's record points outside the file");
        unpack_file_name(unpack_picture(n), name, sizeof name);
        if (!name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            pack_refuse("Picture %d of %s has no file name to write it under", n + 1, self_path);
        for (int16_t m = 0; m < n; ++m) {
            unpack_file_name(unpack_picture(m), other, sizeof other);
            if (std::strcmp(name, other) == 0)
                pack_refuse("Pictures %d and %d of %s are both named %s", m + 1, n + 1, self_path, name);
        }
    }
}

// Where picture n goes: in `folder` (none: the current one) under its name.
void unpack_target(int16_t n, const char* folder, char* out, size_t size) {
    char name[RECORD_NAME_SIZE];
    unpack_file_name(unpack_picture(n), name, sizeof name);
    size_t length = folder ? std::strlen(folder) : 0;
    const char* separator = length && folder[length - 1] != '/' && folder[length - 1] != '\\' ? "/" : "";
    int written = std::snprintf(out, size, "%s%s%s", folder ? folder : "", separator, name);
    if (written < 0 || static_cast<size_t>(written) >= size)
        pack_refuse("Output name %s%s%s is too long", folder, separator, name);
}

// Copies picture n's bytes into a replacement renamed into place.
void unpack_write(int16_t n, const char* target) {
    const DirectoryRecord& record = unpack_picture(n);
    char message[PACK_MESSAGE_SIZE];
    FILE* out = pack_create_replacement(target, "Unable to open output file");
    pack_writing_output(out);
    if (dos_seek(self_file, record.position) != 0) pack_read_error(self_path);
    static uint8_t block[UNPACK_COPY_BLOCK];
    for (int32_t left = record.length; left > 0;) {
        size_t piece = left < static_cast<int32_t>(sizeof block) ? static_cast<size_t>(left) : sizeof block;
        if (std::fread(block, 1, piece, self_file) != piece) pack_read_error(self_path);
        if (std::fwrite(block, 1, piece, out) != piece) {
            const int reason = errno;
            std::snprintf(message, sizeof message, "Unable to write output file %s", target);
            pack_discard_output();
            pack_fatal_because(message, std::strerror(reason));
        }
        left -= static_cast<int32_t>(piece);
        pack_check_break();
    }
    pack_writing_output(nullptr);
    if (dos_commit_replacement(out, false) != 0) {
        const int reason = errno;
        std::snprintf(message, sizeof message, "Unable to write output file %s", target);
        pack_fatal_because(message, std::strerror(reason));
    }
    dos_printf("%s\n", target);
}

// The options of a record as "/list" prints them.
void unpack_describe_options(const DirectoryRecord& record, char* out, size_t size) {
    out[0] = 0;
    auto add = [&](const char* text) {
        std::strncat(out, " ", size - std::strlen(out) - 1);
        std::strncat(out, text, size - std::strlen(out) - 1);
    };
    if (record.autoscale) add("/autoscale");
    if (record.animate) add("/animate");
    if (record.delay) {
        char delay[32];
        std::snprintf(delay, sizeof delay, "/delay=%d", record.delay);
        add(delay);
    }
    if (record.fade_in || record.fade_out) add("/fade");
    if (record.dissolve) add("/dissolve");
}

}  // namespace

void pack_list_program(const char* program) {
    unpack_open(program);
    dos_printf("%s: %d picture%s, cycle %d, stop key %u\n", program, trailer.count, trailer.count == 1 ? "" : "s",
               trailer.cycle, trailer.stop_key);
    for (int16_t n = 0; n < trailer.count; ++n) {
        const DirectoryRecord& record = unpack_picture(n);
        char name[RECORD_NAME_SIZE], options[128];
        std::memcpy(name, record.name, RECORD_NAME_CHARS);
        name[RECORD_NAME_CHARS] = 0;
        unpack_describe_options(record, options, sizeof options);
        char mode[16];
        if (record.mode == MODE_AUTOMATIC) std::snprintf(mode, sizeof mode, "auto");
        else std::snprintf(mode, sizeof mode, "%d", record.mode);
        dos_printf("%d  %-16s %10d bytes  mode %s%s%s\n", n + 1, name, record.length, mode, options,
                   container_record_fits(record) ? "" : "  (outside the file)");
    }
    pack_close_files();
}

void pack_extract_program(const char* program, const char* folder) {
    unpack_open(program);
    unpack_check_records();
    char target[OUTPUT_NAME_SIZE + RECORD_NAME_SIZE + 2];
    for (int16_t n = 0; n < trailer.count && !pack_force; ++n) {
        unpack_target(n, folder, target, sizeof target);
        if (dos_file_kind(target, false) != DOS_KIND_NONE)
            pack_refuse("%s exists: give /force to write over it", target);
    }
    for (int16_t n = 0; n < trailer.count; ++n) {
        unpack_target(n, folder, target, sizeof target);
        unpack_write(n, target);
    }
    pack_close_files();
}
