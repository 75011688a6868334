// The container: a KELVOR program image (the stub) followed by one to five
// GIF pictures, each followed by its directory record, and a trailer as the
// last 16 bytes of the file.  Every program the packager writes, and the
// packager itself, is read this way at start.
//
// The record and trailer layouts are file formats: little-endian fields at
// fixed offsets, pinned below with static_assert.  The structures hold them
// byte for byte so that they are read and written whole.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>

static_assert(std::endian::native == std::endian::little,
              "container records are read and written as they lie in memory");

constexpr int16_t RECORD_SIZE = 246;
constexpr int16_t TRAILER_SIZE = 16;
constexpr int16_t MAX_PICTURES = 5;
constexpr int32_t BUILTIN_PICTURE_LENGTH = 4710;
constexpr int32_t PACKAGER_TAIL_LENGTH = BUILTIN_PICTURE_LENGTH + RECORD_SIZE + TRAILER_SIZE;  // 4972

// The packager's own picture: this name and this length in the record next
// to the trailer make a container the packager.
constexpr char BUILTIN_PICTURE_NAME[] = "MORVANTE.QLX";
constexpr char CONTAINER_MAGIC[] = "KELVOR3";

constexpr int RECORD_NAME_SIZE = 70;  // 69 characters and the zero
constexpr int RECORD_NAME_CHARS = RECORD_NAME_SIZE - 1;
constexpr int16_t MODE_AUTOMATIC = -1;  // `mode`: chosen from the picture's height
// The longest `delay` a program takes, in seconds: an hour.
constexpr int32_t LONGEST_DELAY = 3600;

#pragma pack(push, 1)
struct DirectoryRecord {
    char name[RECORD_NAME_SIZE];  // upper-cased input name, zero-terminated
    int32_t length;               // picture bytes in front of this record
    int16_t mode;                 // kit mode 0 to 5, or MODE_AUTOMATIC
    uint16_t fade_in;             // 1: the picture fades in through the palette
    uint16_t fade_out;            // 1: the picture fades out before the next
    uint16_t dissolve;            // 1: the picture dissolves in over the last
    uint16_t autoscale;           // magnify the picture to the screen
    uint16_t advance_key;         // 0: any key ends the picture
    int32_t delay;                // seconds before the picture advances by itself; 0: a key
    int32_t position;             // recomputed at load: the picture's first byte
    uint16_t password;            // carried by the format, never acted on
    uint8_t reserved_96[40];
    uint16_t bounce_in;  // carried by the format, never acted on
    uint16_t bounce_out;
    uint16_t animate;  // 1: the frames are played with their delays
    uint16_t reserved_142[2];
    uint8_t reserved_146;
    uint8_t reserved_147[99];
};

struct Trailer {
    int16_t cycle;         // slideshow order, 0 to 3
    int16_t count;         // number of pictures (records)
    uint16_t stop_key;     // key code that ends the slideshow
    uint16_t keep_screen;  // 0: restore the start-up text mode at the end
    char magic[8];         // "KELVOR3" and a zero byte
};
// KELVOR itself (not the programs it writes) carries the web page that
// "/html" fills in, between its program and its picture, followed by this
// footer; the builder copies the program without them.
struct PageFooter {
    int32_t length;  // the page's bytes in front of the footer; 0: no page
    char magic[12];  // "KELVORPAGE1" and a zero byte
};
#pragma pack(pop)

constexpr int16_t PAGE_FOOTER_SIZE = 16;
constexpr char PAGE_FOOTER_MAGIC[] = "KELVORPAGE1";
static_assert(sizeof(PageFooter) == PAGE_FOOTER_SIZE);
static_assert(offsetof(PageFooter, magic) == 4);
static_assert(sizeof PAGE_FOOTER_MAGIC == sizeof PageFooter::magic);

static_assert(sizeof(DirectoryRecord) == RECORD_SIZE);
static_assert(offsetof(DirectoryRecord, length) == 70);
static_assert(offsetof(DirectoryRecord, mode) == 74);
static_assert(offsetof(DirectoryRecord, fade_in) == 76);
static_assert(offsetof(DirectoryRecord, fade_out) == 78);
static_assert(offsetof(DirectoryRecord, dissolve) == 80);
static_assert(offsetof(DirectoryRecord, autoscale) == 82);
static_assert(offsetof(DirectoryRecord, advance_key) == 84);
static_assert(offsetof(DirectoryRecord, delay) == 86);
static_assert(offsetof(DirectoryRecord, position) == 90);
static_assert(offsetof(DirectoryRecord, password) == 94);
static_assert(offsetof(DirectoryRecord, reserved_96) == 96);
static_assert(offsetof(DirectoryRecord, bounce_in) == 136);
static_assert(offsetof(DirectoryRecord, bounce_out) == 138);
static_assert(offsetof(DirectoryRecord, animate) == 140);
static_assert(offsetof(DirectoryRecord, reserved_142) == 142);
static_assert(offsetof(DirectoryRecord, reserved_146) == 146);
static_assert(offsetof(DirectoryRecord, reserved_147) == 147);
static_assert(sizeof(Trailer) == TRAILER_SIZE);
static_assert(offsetof(Trailer, count) == 2);
static_assert(offsetof(Trailer, stop_key) == 4);
static_assert(offsetof(Trailer, keep_screen) == 6);
static_assert(offsetof(Trailer, magic) == 8);

// The program's own path: argument zero, the host's absolute path of the
// running file.
constexpr int SELF_PATH_SIZE = 4096;

// The container as read: part of the run's shared state (packer/state.cpp).
extern char self_path[SELF_PATH_SIZE];
extern FILE* self_file;      // open for reading for the whole run
extern int32_t self_length;  // the file's length when the trailer was read
extern Trailer trailer;
extern DirectoryRecord* directory;  // `trailer.count` records; index 0 next to the trailer

// Sets the container state to its program-start values (closing the own
// file and releasing the directory of an earlier run in the same process).
void container_init();

// Copies the path into self_path and opens that file for reading.
void container_open_self(const char* path);
// Reads and checks the trailer; a bad magic stops the program.
void container_read_trailer();
// Allocates the directory and reads `count` records, computing positions.
void container_read_directory();
// True when the running file is the packager itself.
bool container_is_packager();
// True when an open file ends in a trailer with the container's magic: a
// program KELVOR wrote.  Leaves the file's position anywhere.
bool container_has_trailer(FILE* file);
// Every record's options back to "none given".
void container_reset_options();
// Stores a picture name into a record: upper-cased, ".GIF" when it has no
// extension.  False when the name is too long for the record.
bool container_name_picture(DirectoryRecord& record, const char* name);
// True when the record's picture lies inside the file: a damaged container
// can give any length, and the position computed from it may point before
// the file's start or past its end.
bool container_record_fits(const DirectoryRecord& record);
// True when every option field of the record holds a value this program
// knows how to act on; otherwise false, with the reason in `cause`.
bool container_options_known(const DirectoryRecord& record, char* cause, size_t cause_size);
