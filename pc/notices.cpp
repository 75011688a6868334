// The notices of the libraries linked into every program (the NOTICES file,
// embedded at build time): their licences ask that the programs carry them.
#include <cstdint>
#include <cstdio>

#include "pc.h"

extern const uint8_t notices_text[];
extern const uint32_t notices_text_size;

void dos_print_notices() {
    std::fwrite(notices_text, 1, notices_text_size, stdout);
    std::fflush(stdout);
}
