// Fuzzes list files: arbitrary text as the list of a packager run, through
// the list reader, the command line's output checks and the builder.  The
// pictures the seeds name are there; the packager is a small one (a short
// stub and the built-in picture's tail) so that each build is quick.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "packer/kelvor_machine.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path& work_folder() {
    static const ScratchFolder scratch("fuzz_listfile");
    static const fs::path folder = [] {
        const fs::path& f = scratch.path;
        // The packager: its built-in picture's tail after a few stub bytes.
        std::ifstream in(KELVOR_PACKAGER, std::ios::binary);
        std::vector<char> stub(4096), tail(PACKAGER_TAIL_LENGTH);
        in.read(stub.data(), static_cast<std::streamsize>(stub.size()));
        in.seekg(-PACKAGER_TAIL_LENGTH, std::ios::end);
        in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
        std::ofstream small(f / "PACKER", std::ios::binary);
        small.write(stub.data(), static_cast<std::streamsize>(stub.size()));
        small.write(tail.data(), static_cast<std::streamsize>(tail.size()));
        for (const char* name : {"p1.gif", "p2.gif", "P3.GIF", "a.b.gif"})
            std::ofstream(f / name, std::ios::binary) << "GIF89a picture bytes";
        std::ofstream(f / "tiny.gif", std::ios::binary) << "GIF";
        // The program's report is of no interest here.
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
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
    {
        // The list names its pictures from the folder it is in.
        InFolder inside(folder);
        kelvor_boot(test_config("vga"), {(folder / "PACKER").string(), "@LIST", "OUT", "/cycle=1"});
        kelvor_main_here();
        pack_init();
    }
    // What a build may write: the output, or the fallback name when the
    // list's first picture is called OUT.EXE.
    fs::remove(folder / "OUT.EXE");
    fs::remove(folder / "KELVOR.EXE");
    return 0;
}
