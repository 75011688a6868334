// The ways a run stops before its end: the fatal stops, a refusal of wrong
// words, a file that cannot be read or written, and a break.  Every part of
// the program may stop here; the stops call nothing above the open files.
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"
#include "svga/svga.h"

namespace {

// Every stop ends the same way: the text mode back, the banner when asked
// for, one or two lines on standard error, the files closed, status 1.
[[noreturn]] void pack_stop(const char* first, const char* second, bool banner) {
    if (graphics_active) svga_restore_text_mode();
    if (banner) dos_error_printf("\n%s\n\n", PACK_BANNER);
    dos_error_printf("%s\n", first);
    if (second) dos_error_printf("%s\n", second);
    pack_close_files();
    dos_exit(1);
}

}  // namespace

void pack_print_banner() { dos_printf("\n%s\n\n", PACK_BANNER); }

void pack_fatal(const char* message) { pack_stop(message, nullptr, true); }

void pack_fatal_plain(const char* message) { pack_stop(message, nullptr, false); }

void pack_fatal_because(const char* message, const char* cause) { pack_stop(message, cause, true); }

void pack_fatal_plain_because(const char* message, const char* cause) { pack_stop(message, cause, false); }

void pack_refuse(const char* format, ...) {
    char cause[PACK_CAUSE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(cause, sizeof cause, format, args);
    va_end(args);
    pack_stop(cause, pack_usage_text(), true);
}

const char* pack_usage_text() {
    if (!is_viewer) return PACK_USAGE;
    return trailer.count <= 1 ? PACK_OPTIONS_ONE : PACK_OPTIONS_MANY;
}

FILE* pack_create_replacement(const char* name, const char* failure) {
    FILE* file = dos_create_replacement(name);
    if (file) return file;
    const int reason = errno;
    char message[PACK_MESSAGE_SIZE];
    std::snprintf(message, sizeof message, "%s %s", failure, name);
    pack_fatal_because(message, std::strerror(reason));
}

void pack_read_error(const char* name) {
    const int reason = errno;
    char message[SELF_PATH_SIZE + PACK_MESSAGE_SIZE];
    std::snprintf(message, sizeof message, "Error reading from file %s: %s", name,
                  reason ? std::strerror(reason) : "it ends too early");
    pack_discard_output();
    pack_fatal_plain(message);
}

void pack_break() {
    // Ends the run as cleanly as a finished one: no half-written output,
    // the text mode back, the break's own status.
    pack_discard_output();
    if (graphics_active) svga_restore_text_mode();
    dos_exit(DOS_EXIT_BREAK);
}
