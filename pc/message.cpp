/*
 * Writes the machine's own messages as single prefixed lines on standard error, flushing standard
 * output first so both keep their order; the fatal form then exits.
 */
#include "message.h"

#include <cstdio>
#include <cstdlib>

void message_line_v(const char* format, va_list args) {
    std::fflush(stdout);
    std::fputs("dospc: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

void message_line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    message_line_v(format, args);
    va_end(args);
}

void message_fatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    message_line_v(format, args);
    va_end(args);
    std::exit(MESSAGE_FATAL_STATUS);
}
