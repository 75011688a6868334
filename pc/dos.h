// DOS's state (dos.cpp): the argument list and the memory the program has
// taken against its limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DosState {
    std::vector<std::string> arg_strings;
    std::vector<char*> arg_pointers;
    uint64_t memory_limit = 0;  // bytes; 0 = no limit
    uint64_t memory_used = 0;
};
