// Feeds arbitrary bytes to the GIF decoder as a picture file, on a 320x200
// screen of a booted machine.  Two bits of the input's length vary
// magnification and whether the image counts as the program's first (so
// interlaced rows are filled progressively or not); gif_probe reads the
// same file.  A failure of the LZW decoder must carry one of its named
// causes and come back from gif_decode as GIF_ERR_DATA, never as success.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "picture/gif.h"
#include "svga/svga.h"
#include "test_machine.h"

namespace {

// In memory-backed /dev/shm where there is one: a file is written and
// removed for each input.
const std::string& input_path() {
    static const std::string path =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("kelvor_fuzz_gif_" + std::to_string(getpid()) + ".gif");
    return path;
}

void boot_once() {
    static bool booted = false;
    if (booted) return;
    test_boot(test_config("vga"));
    svga_init();
    gif_init();
    svga_set_mode(0);
    booted = true;
}

bool named_cause(GifLzwResult cause) {
    switch (cause) {
    case GIF_LZW_OK:
    case GIF_LZW_BAD_CODE_SIZE:
    case GIF_LZW_UNDEFINED_CODE:
    case GIF_LZW_DATA_ENDED:
    case GIF_LZW_FILE_ENDED: return true;
    }
    return false;
}

// The decoder's result agrees with the cause its LZW decoder gave.
void check_cause(int16_t result) {
    if (!named_cause(gif_lzw_result)) std::abort();
    if (gif_lzw_result != GIF_LZW_OK && result != GIF_ERR_DATA) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    boot_once();
    FILE* file = std::fopen(input_path().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    gif_first_image = (size & 2) ? 1 : 0;
    check_cause(gif_decode(input_path().c_str(), 0, static_cast<int16_t>(size & 1)));
    int16_t width = 0, height = 0;
    gif_probe(input_path().c_str(), 0, &width, &height);
    std::remove(input_path().c_str());  // libFuzzer may end the process without exit handlers
    return 0;
}
