// Writing a build-time tool's output file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Writes `size` bytes to `path`; false when the file cannot be written.
inline bool tool_write_file(const char* path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}
