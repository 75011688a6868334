// Fuzzes the container as a viewer meets it: arbitrary bytes (pictures,
// records, trailer) appended to a real program image, run from start-up
// through the first picture's decode.  The key script is empty, so the
// first wait for a key ends the run.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packer/kelvor_machine.h"

namespace {

// The program image every container begins with: the start of the linked
// KELVOR.  Its first 256 KB are as real as the whole for pictures that
// point into the stub, and keep each run quick.
constexpr size_t PROGRAM_IMAGE_BYTES = 256 * 1024;

const std::vector<char>& program_image() {
    static const std::vector<char> image = [] {
        std::ifstream in(KELVOR_PROGRAM, std::ios::binary);
        std::vector<char> bytes(PROGRAM_IMAGE_BYTES);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
        return bytes;
    }();
    return image;
}

const std::string& container_path() {
    static const std::string path = [] {
        // The program's messages are of no interest here.
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
        std::atexit([] { std::remove(container_path().c_str()); });
        return "/tmp/fuzz_container_" + std::to_string(getpid()) + ".exe";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(container_path(), std::ios::binary | std::ios::trunc);
        out.write(program_image().data(), static_cast<std::streamsize>(program_image().size()));
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    kelvor_boot(test_config("vga"), {container_path()});
    kelvor_main_here();
    pack_init();
    return 0;
}
