// The stand-in PC's own messages: one line each on standard error, after
// whatever the program has written to standard output.
#pragma once

#include <cstdarg>

void message_line_v(const char* format, va_list args);
void message_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Exit status of a machine stopped by a fault of its own making (a table
// built too small), as sysexits.h names internal software errors.
constexpr int MESSAGE_FATAL_STATUS = 70;
// Writes the line and stops the program with MESSAGE_FATAL_STATUS.
[[noreturn]] void message_fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
