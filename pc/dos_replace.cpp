// Replacing a file whole: the new contents are written where no one sees
// them and take the target's name in one rename, so that a failure, a
// signal or a second writer never leaves a partial file under that name.
//
// The new file is created unnamed (O_TMPFILE) where the file system allows
// it, so that even a killed program leaves nothing behind; it gets a hidden
// name, ".TARGET.dospc-PID", only for the moment before the rename.  Where
// unnamed files are not to be had it carries that name from the start, and
// a later replacement in the same folder removes those whose program is no
// longer running.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine.h"
#include "machine_state.h"
#include "pc.h"
#include "signal_exit.h"

namespace {

constexpr char DOS_TEMPORARY_MARK[] = ".dospc-";

// The replacement in progress lives in the machine record.
constexpr DosReplacement& dos_replacement = the_machine.replacement;

std::string dos_temporary_name(const std::string& target, pid_t pid) {
    return "." + target + DOS_TEMPORARY_MARK + std::to_string(pid);
}

// Removes hidden files of earlier replacements of `target` whose program
// has ended without removing them (killed outright).
void dos_remove_stale_temporaries(int folder, const std::string& target) {
    int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    const std::string prefix = "." + target + DOS_TEMPORARY_MARK;
    while (dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        const char* digits = entry->d_name + prefix.size();
        char* end = nullptr;
        long pid = std::strtol(digits, &end, 10);
        if (end == digits || *end || pid <= 0) continue;
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) unlinkat(folder, entry->d_name, 0);
    }
    closedir(dir);
}

// Run when a signal ends the program mid-replacement: only the unlink, which
// is safe inside a signal handler.
void dos_remove_temporary_at_signal_exit() {
    const DosReplacement& r = dos_replacement;
    if (r.folder >= 0 && !r.temporary.empty()) unlinkat(r.folder, r.temporary.c_str(), 0);
}

void dos_replacement_release() {
    if (dos_replacement.folder >= 0) close(dos_replacement.folder);
    dos_replacement = DosReplacement{};
}

// Gives the unnamed new file its hidden name.
bool dos_name_temporary(int fd) {
    DosReplacement& r = dos_replacement;
    std::string temporary = dos_temporary_name(r.target, getpid());
    unlinkat(r.folder, temporary.c_str(), 0);  // a leftover of this very process id
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), r.folder, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
    r.temporary = temporary;
    return true;
}

int dos_open_new_file() {
    DosReplacement& r = dos_replacement;
    // Unnamed, when /proc lets it be named at the end.
    if (access("/proc/self/fd", X_OK) == 0) {
        int fd = openat(r.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno == EACCES || errno == EROFS || errno == ENOSPC || errno == EDQUOT) return -1;
    }
    std::string temporary = dos_temporary_name(r.target, getpid());
    unlinkat(r.folder, temporary.c_str(), 0);
    int fd = openat(r.folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) r.temporary = temporary;
    return fd;
}

mode_t dos_new_file_mode(bool executable) {
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>((executable ? 0777 : 0666) & ~mask);
}

}  // namespace

FILE* dos_create_replacement(const char* dos_name) {
    if (dos_replacement.file) {
        errno = EBUSY;
        return nullptr;
    }
    std::string path = dos_host_path(dos_name);
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string target = slash == std::string::npos ? path : path.substr(slash + 1);
    if (target.empty() || target == "." || target == "..") {
        errno = EISDIR;
        return nullptr;
    }
    signal_exit_add(dos_remove_temporary_at_signal_exit);
    DosReplacement& r = dos_replacement;
    r.target = target;
    r.folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (r.folder < 0) {
        dos_replacement_release();
        return nullptr;
    }
    dos_remove_stale_temporaries(r.folder, target);
    int fd = dos_open_new_file();
    if (fd >= 0) r.file = fdopen(fd, "wb");
    if (!r.file) {
        int reason = errno;
        if (fd >= 0) close(fd);
        if (!r.temporary.empty()) unlinkat(r.folder, r.temporary.c_str(), 0);
        dos_replacement_release();
        errno = reason;
        return nullptr;
    }
    return r.file;
}

int dos_commit_replacement(FILE* file, bool executable) {
    DosReplacement& r = dos_replacement;
    if (!file || file != r.file) {
        errno = EBADF;
        return -1;
    }
    int fd = fileno(file);
    // Not checked: a file system without permissions still takes the file.
    (void)fchmod(fd, dos_new_file_mode(executable));
    bool done = std::fflush(file) == 0 && !std::ferror(file) && fsync(fd) == 0 &&
                (!r.temporary.empty() || dos_name_temporary(fd)) &&
                renameat(r.folder, r.temporary.c_str(), r.folder, r.target.c_str()) == 0;
    int reason = errno;
    if (done) {
        r.temporary.clear();
        fsync(r.folder);  // the rename itself reaches the disk
    }
    dos_abandon_replacement(file);
    if (done) return 0;
    errno = reason;
    return -1;
}

void dos_abandon_replacement(FILE* file) {
    DosReplacement& r = dos_replacement;
    if (!file || file != r.file) return;
    std::fclose(file);
    if (!r.temporary.empty()) unlinkat(r.folder, r.temporary.c_str(), 0);
    dos_replacement_release();
}
