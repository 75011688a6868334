// DOS services: the argument list, files by DOS name, console output,
// pauses, memory and exit.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "clock.h"
#include "machine.h"
#include "machine_state.h"
#include "pc.h"

namespace {

// DOS's state lives in the machine record.
constexpr DosState& dos = the_machine.dos;

// Each block carries its size in front, so that freeing can count it back.
struct alignas(16) DosBlockHeader {
    // The bytes asked for, without the header; alignas(16) makes the header 16 bytes, so the block
    // after it keeps calloc's alignment up to 16.
    uint64_t size;
};

// Finds `name` in `folder` ignoring letter case; the name as given when
// nothing matches.
std::string dos_match_component(const std::string& folder, const std::string& name) {
    // An exact match wins at once; otherwise the first case-insensitive match in readdir order is
    // kept, and an unreadable folder or no match returns the name unchanged, so a new file gets
    // the spelling given.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return name;
    std::string found = name;
    bool exact = false;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, name.c_str()) == 0) {
            exact = true;
            break;
        }
        if (strcasecmp(entry->d_name, name.c_str()) == 0 && found == name) found = entry->d_name;
    }
    closedir(dir);
    return exact ? name : found;
}

}  // namespace

// Turns a DOS name into the host path of the file it names: '\' becomes
// '/', and each component matches an existing entry whatever its case.
std::string dos_host_path(const char* dos_name) {
    std::string name(dos_name);
    for (char& c : name)
        if (c == '\\') c = '/';
    std::string path;
    size_t start = 0;
    // A leading slash keeps the result absolute.
    if (!name.empty() && name[0] == '/') {
        path = "/";
        start = 1;
    }
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string component = name.substr(start, end - start);
        // Empty components from doubled slashes are skipped, and "." and ".." pass unmatched;
        // "SUB\File.TXT" with sub/file.txt on disk becomes "sub/file.txt".
        if (!component.empty()) {
            if (component == "." || component == "..") {
                path += component;
            } else {
                std::string folder = path.empty() ? "." : path;
                path += dos_match_component(folder, component);
            }
            if (end < name.size()) path += "/";
        }
        start = end + 1;
    }
    return path;
}

void dos_init(const std::vector<std::string>& args, uint32_t memory_kb) {
    dos = DosState{};
    dos.arg_strings = args;
    // arg_pointers point into the strings' own buffers, so arg_strings must not change afterwards;
    // the trailing nullptr ends the list as argv is ended.
    for (auto& a : dos.arg_strings) dos.arg_pointers.push_back(a.data());
    dos.arg_pointers.push_back(nullptr);
    // A memory_kb of 0 gives a limit of 0, which dos_alloc treats as no limit.
    dos.memory_limit = static_cast<uint64_t>(memory_kb) * 1024;
}

int dos_argc() { return static_cast<int>(dos.arg_strings.size()); }
char** dos_argv() { return dos.arg_pointers.data(); }

FILE* dos_fopen(const char* dos_name, const char* mode) { return std::fopen(dos_host_path(dos_name).c_str(), mode); }

int dos_fclose(FILE* file) { return std::fclose(file); }

int dos_delete(const char* dos_name) { return std::remove(dos_host_path(dos_name).c_str()); }

bool dos_same_file(const char* dos_name_a, const char* dos_name_b) {
    std::error_code error;
    // A missing file sets `error`, and the pair then counts as not the same.
    bool same = std::filesystem::equivalent(dos_host_path(dos_name_a), dos_host_path(dos_name_b), error);
    return same && !error;
}

uint8_t dos_file_kind(const char* dos_name, bool follow_link) {
    std::string path = dos_host_path(dos_name);
    struct stat info;
    int result = follow_link ? stat(path.c_str(), &info) : lstat(path.c_str(), &info);
    if (result != 0) return DOS_KIND_NONE;
    if (S_ISREG(info.st_mode)) return DOS_KIND_FILE;
    if (S_ISLNK(info.st_mode)) return DOS_KIND_LINK;
    return DOS_KIND_OTHER;
}

FILE* dos_open_true_name(const char* true_name) {
    // Without O_NONBLOCK opening a pipe would wait for a writer.
    int fd = open(true_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        int reason = errno;
        // A directory reports EISDIR; another non-regular file reports ENODEV when errno holds
        // nothing. The reason is saved before close can change errno.
        if (reason == 0 || S_ISDIR(info.st_mode)) reason = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        close(fd);
        errno = reason;
        return nullptr;
    }
    // The file is put back in blocking mode so later reads wait as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}

FILE* dos_open_regular(const char* dos_name) { return dos_open_true_name(dos_host_path(dos_name).c_str()); }

FILE* dos_duplicate(FILE* file) {
    // The new descriptor shares the original's file offset, so seeking through one moves the
    // other.
    int fd = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    FILE* copy = fdopen(fd, "rb");
    if (!copy) close(fd);
    return copy;
}

int64_t dos_file_length(FILE* file) {
    // Leaves the position at the end; callers use dos_seek to go back.
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    return static_cast<int64_t>(ftello(file));
}

int dos_seek(FILE* file, int64_t position) { return fseeko(file, static_cast<off_t>(position), SEEK_SET); }

void dos_print(const char* text) { std::fputs(text, stdout); }

void dos_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
}

void dos_error_printf(const char* format, ...) {
    // stdout is flushed first so normal and error output keep their order.
    std::fflush(stdout);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void dos_pause_ms(uint16_t milliseconds) {
    // Waits in virtual clock time, in nanoseconds.
    clock_wait_until(clock_now() + static_cast<uint64_t>(milliseconds) * 1'000'000);
}

void* dos_alloc(uint32_t bytes) {
    // Counts only the bytes asked for, not the header: with a 640 KB limit (655360) and 655000
    // used, asking for 361 returns nullptr.
    if (dos.memory_limit && dos.memory_used + bytes > dos.memory_limit) return nullptr;
    auto* header = static_cast<DosBlockHeader*>(std::calloc(1, sizeof(DosBlockHeader) + bytes));
    if (!header) return nullptr;
    header->size = bytes;
    dos.memory_used += bytes;
    return header + 1;
}

void dos_free(void* block) {
    if (!block) return;
    // The block must come from dos_alloc; stepping back over the header recovers its size for the
    // count.
    auto* header = static_cast<DosBlockHeader*>(block) - 1;
    dos.memory_used -= header->size;
    std::free(header);
}

void dos_exit(int status) {
    std::fflush(stdout);
    // Ends the program by throwing ProgramExit with the status, after flushing stdout so that
    // nothing printed is lost.
    throw ProgramExit{status};
}
