// DOS's state (dos.cpp): the argument list and the memory the program has
// taken against its limit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct DosState {
    std::vector<std::string> arg_strings;
    std::vector<char*> arg_pointers;
    uint64_t memory_limit = 0;  // bytes; 0 = no limit
    uint64_t memory_used = 0;
};

// A file being replaced whole (dos_replace.cpp): at most one at a time.
struct DosReplacement {
    FILE* file = nullptr;
    int folder = -1;        // the target's folder, open
    std::string target;     // the target's name in that folder
    std::string temporary;  // the hidden name, once the new file has one
};
