// Fuzzes the container as a viewer meets it: arbitrary bytes (pictures,
// records, trailer) appended to a real program image, run from start-up
// through the first picture's decode.  The key script is empty, so the
// first wait for a key ends the run.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packer/pack.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "picture/gif.h"
#include "picture/present.h"
#include "svga/svga.h"
#include "test_machine.h"

namespace {

// The program image every container begins with (the linked KELVOR).
const std::vector<char>& program_image() {
    static const std::vector<char> image = [] {
        std::ifstream in(KELVOR_PROGRAM, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return image;
}

const std::string& container_path() {
    static const std::string path = "/tmp/fuzz_container_" + std::to_string(getpid()) + ".exe";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(container_path(), std::ios::binary | std::ios::trunc);
        out.write(program_image().data(), static_cast<std::streamsize>(program_image().size()));
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    pack_init();
    test_boot(test_config("vga"), {container_path()});
    svga_init();
    gif_init();
    present_init();
    pack_init();
    std::FILE* out = std::freopen("/dev/null", "w", stdout);
    (void)out;
    machine_call([] { return pack_main(dos_argc(), dos_argv()); });
    pack_init();
    return 0;
}
