// Fuzzes list files: arbitrary text as the list of a packager run, through
// the list reader, the command line's output checks and the builder.  The
// pictures the seeds name are there; the packager is a small one (a short
// stub and the built-in picture's tail) so that each build is quick.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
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

namespace fs = std::filesystem;

namespace {

const fs::path& work_folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("fuzz_listfile_" + std::to_string(getpid()));
        fs::create_directories(f);
        // The packager: its built-in picture's tail after a few stub bytes.
        std::ifstream in(KELVOR_PACKAGER, std::ios::binary);
        std::vector<char> packager(std::istreambuf_iterator<char>(in), {});
        std::ofstream small(f / "PACKER", std::ios::binary);
        small.write(packager.data(), 4096);
        small.write(packager.data() + packager.size() - PACKAGER_TAIL_LENGTH, PACKAGER_TAIL_LENGTH);
        for (const char* name : {"p1.gif", "p2.gif", "P3.GIF", "a.b.gif"})
            std::ofstream(f / name, std::ios::binary) << "GIF89a picture bytes";
        std::ofstream(f / "tiny.gif", std::ios::binary) << "GIF";
        fs::current_path(f);
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& folder = work_folder();
    {
        std::ofstream list(folder / "LIST", std::ios::binary | std::ios::trunc);
        list.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    pack_init();
    test_boot(test_config("vga"), {(folder / "PACKER").string(), "@LIST", "OUT", "/cycle=1"});
    svga_init();
    gif_init();
    present_init();
    pack_init();
    std::FILE* out = std::freopen("/dev/null", "w", stdout);
    (void)out;
    machine_call([] { return pack_main(dos_argc(), dos_argv()); });
    pack_init();
    fs::remove(folder / "OUT.EXE");
    return 0;
}
