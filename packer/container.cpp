// Reading the container from the program's own file: the trailer at the
// end, then the records from the back, each found from the length of the
// picture in front of the record behind it.
#include "packer/container.h"

#include <cerrno>
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"

namespace {

// The length of the own file, leaving it positioned at its end.  A file
// the format's 32-bit positions cannot reach is no program it describes.
int32_t container_file_length(FILE* file) {
    errno = 0;
    int64_t length = dos_file_length(file);
    if (length < 0) pack_read_error(self_path);
    if (length > INT32_MAX) pack_fatal("Corrupt EXE file!");
    return static_cast<int32_t>(length);
}

// Moves within the own file; a position before its start reads as the end
// of the file, as a damaged record's may.
void container_seek(int32_t position) {
    errno = 0;
    if (position < 0) position = self_length;
    if (dos_seek(self_file, position) != 0) pack_read_error(self_path);
}

// Reads the last TRAILER_SIZE bytes of a file into `out`, the magic's last
// byte zero.  A file too short for a trailer leaves it zero.
void container_load_trailer(FILE* file, int64_t length, Trailer& out) {
    std::memset(&out, 0, sizeof out);
    if (length >= TRAILER_SIZE && dos_seek(file, length - TRAILER_SIZE) == 0)
        (void)std::fread(&out, 1, sizeof out, file);
    // Only the first seven characters of the magic count.
    out.magic[sizeof out.magic - 1] = 0;
}

}  // namespace

void container_init() {
    if (self_file) pack_fclose(self_file);
    self_file = nullptr;
    dos_free(directory);
    directory = nullptr;
    self_path[0] = 0;
    self_length = 0;
    std::memset(&trailer, 0, sizeof trailer);
}

void container_open_self(const char* path) {
    // A path that does not fit would open some other file.
    if (std::strlen(path) >= sizeof self_path) pack_fatal("Can't open Myself!?  Using DOS 3.x or later?");
    std::strcpy(self_path, path);
    // Argument zero is the host's own path, not a DOS name to translate.
    self_file = pack_track(dos_open_true_name(self_path));
    if (!self_file) pack_fatal("Can't open Myself!?  Using DOS 3.x or later?");
}

bool container_has_trailer(FILE* file) {
    Trailer found;
    container_load_trailer(file, dos_file_length(file), found);
    return std::strcmp(found.magic, CONTAINER_MAGIC) == 0;
}

void container_read_trailer() {
    self_length = container_file_length(self_file);
    container_load_trailer(self_file, self_length, trailer);
    if (trailer.count > MAX_PICTURES) trailer.count = MAX_PICTURES;
    if (std::strcmp(trailer.magic, CONTAINER_MAGIC) != 0) pack_fatal("Corrupt EXE file!");
}

void container_read_directory() {
    // No records at all is an allocation that cannot succeed.
    if (trailer.count <= 0) pack_fatal("Out of memory!");
    directory = static_cast<DirectoryRecord*>(dos_alloc(static_cast<uint32_t>(trailer.count) * RECORD_SIZE));
    if (!directory) pack_fatal("Out of memory!");
    int32_t length = container_file_length(self_file);
    container_seek(length - TRAILER_SIZE - RECORD_SIZE);
    for (int16_t i = 0; i < trailer.count; ++i) {
        DirectoryRecord& record = directory[i];
        (void)std::fread(&record, 1, sizeof record, self_file);  // trusted, as the format has it
        errno = 0;
        int64_t told = ftello(self_file);
        if (told < 0) pack_read_error(self_path);
        int32_t after = static_cast<int32_t>(told);
        // 32-bit arithmetic that wraps, whatever a damaged record holds.
        record.position =
            static_cast<int32_t>(static_cast<uint32_t>(after) - RECORD_SIZE - static_cast<uint32_t>(record.length));
        container_seek(static_cast<int32_t>(static_cast<uint32_t>(record.position) - RECORD_SIZE));
    }
}

bool container_is_packager() {
    const DirectoryRecord& first = directory[0];
    return first.length == BUILTIN_PICTURE_LENGTH &&
           std::strncmp(first.name, BUILTIN_PICTURE_NAME, sizeof first.name) == 0;
}

void container_reset_options() {
    for (int16_t i = 0; i < trailer.count; ++i) {
        DirectoryRecord& record = directory[i];
        record.mode = MODE_AUTOMATIC;
        record.fade_in = 0;
        record.fade_out = 0;
        record.dissolve = 0;
        record.autoscale = 0;
        record.advance_key = 0;
        record.delay = 0;
        record.password = 0;
        record.bounce_in = 0;
        record.bounce_out = 0;
        std::memset(record.reserved_96, 0, sizeof record.reserved_96);
        record.animate = 0;
        std::memset(record.reserved_142, 0, sizeof record.reserved_142);
        record.reserved_146 = 0;
    }
}

bool container_name_picture(DirectoryRecord& record, const char* name) {
    char upper[PACK_TEXT_SIZE];
    pack_upper(name, upper, sizeof upper);
    if (std::strlen(name) >= sizeof upper || !pack_default_extension(upper, sizeof record.name, ".GIF", false))
        return false;
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, upper, std::strlen(upper));
    return true;
}

bool container_record_fits(const DirectoryRecord& record) {
    int64_t start = record.position;
    int64_t end = start + record.length + RECORD_SIZE + TRAILER_SIZE;
    return start >= 0 && record.length >= 0 && end <= self_length;
}

bool container_options_known(const DirectoryRecord& record, char* cause, size_t cause_size) {
    struct Switch {
        const char* field;
        uint16_t value;
    };
    const Switch switches[] = {{"fade_in", record.fade_in},
                               {"fade_out", record.fade_out},
                               {"dissolve", record.dissolve},
                               {"animate", record.animate}};
    for (const Switch& s : switches) {
        if (s.value <= 1) continue;
        std::snprintf(cause, cause_size, "Picture %.*s: %s is %u, but this program knows only 0 and 1",
                      RECORD_NAME_CHARS, record.name, s.field, s.value);
        return false;
    }
    if (record.delay < 0 || record.delay > LONGEST_DELAY) {
        std::snprintf(cause, cause_size, "Picture %.*s: delay is %d seconds, but this program knows 0 to %d",
                      RECORD_NAME_CHARS, record.name, record.delay, LONGEST_DELAY);
        return false;
    }
    return true;
}
