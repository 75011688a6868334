// What ships must run on a machine that has only the C library: the
// shipped programs name no other shared library, carry no debug
// information, stay small, and a written program shows its picture
// without SDL2 and tells the user what to install for a window.
#include <elf.h>

#include <array>

#include "packer_test.h"

namespace {

// The C library's own shared objects (and zlib), which every Linux has.
const char* const ALLOWED_PREFIXES[] = {"libc.so",  "libm.so", "libdl.so", "libpthread.so",
                                        "librt.so", "libz.so", "ld-linux"};

struct ElfFacts {
    bool valid = false;
    std::vector<std::string> needed;          // DT_NEEDED entries
    std::vector<std::string> debug_sections;  // .debug_* and .symtab
};

// Reads the section headers of a 64-bit ELF file: the dynamic section's
// needed libraries and the names of sections only a debugger wants.
ElfFacts read_elf(const Bytes& file) {
    ElfFacts facts;
    if (file.size() < sizeof(Elf64_Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) return facts;
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    auto section = [&](size_t i) {
        Elf64_Shdr s{};
        size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
        if (at + sizeof s <= file.size()) std::memcpy(&s, file.data() + at, sizeof s);
        return s;
    };
    auto text_at = [&](const Elf64_Shdr& strings, uint64_t offset) {
        size_t at = strings.sh_offset + offset;
        return at < file.size() ? std::string(reinterpret_cast<const char*>(file.data() + at)) : std::string();
    };
    Elf64_Shdr names = section(header.e_shstrndx);
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr s = section(i);
        std::string name = text_at(names, s.sh_name);
        if (name.rfind(".debug_", 0) == 0 || name == ".symtab") facts.debug_sections.push_back(name);
        if (s.sh_type != SHT_DYNAMIC) continue;
        Elf64_Shdr strings = section(s.sh_link);
        for (size_t at = s.sh_offset; at + sizeof(Elf64_Dyn) <= s.sh_offset + s.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, file.data() + at, sizeof entry);
            if (entry.d_tag == DT_NEEDED) facts.needed.push_back(text_at(strings, entry.d_un.d_val));
        }
    }
    facts.valid = true;
    return facts;
}

bool allowed(const std::string& library) {
    for (const char* prefix : ALLOWED_PREFIXES)
        if (library.rfind(prefix, 0) == 0) return true;
    return false;
}

struct ShippedTest : PackerTest {
    // A program written for a small picture of one colour.
    void write_program() {
        write_bytes("PIC.GIF", flat_gif(300, 180, 200, 40, 120));
        ProgramResult r = kelvor({"PIC.GIF"});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
};

TEST_F(ShippedTest, ProgramsNeedOnlyTheCLibraryAndCarryNoDebugInformation) {
#if !KELVOR_RELEASE_LINK
    GTEST_SKIP() << "this build links the programs for debugging";
#endif
    write_program();
    std::string build = test_build_dir();
    const std::string programs[] = {build + "/packer/KELVOR",  (folder / "PIC.EXE").string(), build + "/shows/picshow1",
                                    build + "/shows/picshow2", build + "/shows/cycleshow",    build + "/shows/textshow",
                                    build + "/pc/dospc"};
    for (const std::string& program : programs) {
        Bytes file = read_bytes(program);
        ElfFacts facts = read_elf(file);
        ASSERT_TRUE(facts.valid) << program;
        EXPECT_FALSE(facts.needed.empty()) << program;  // the dynamic section was found
        for (const std::string& library : facts.needed)
            EXPECT_TRUE(allowed(library)) << program << " needs " << library;
        EXPECT_TRUE(facts.debug_sections.empty()) << program << " carries " << facts.debug_sections.front();
    }
    EXPECT_LE(fs::file_size("PIC.EXE"), 1'000'000u);
}

TEST_F(ShippedTest, WrittenProgramShowsItsPictureWithoutSdl) {
    write_program();
    // Headless touches no SDL; window (a display named, no terminal) and
    // sound look for it, miss it, and say once what to install.
    struct Case {
        const char* display;
        int sdl_lines;
    } cases[] = {{"headless", 0}, {"window", 1}};
    for (const Case& c : cases) {
        fs::remove_all("shots");
        fs::create_directories("shots");
        ProgramResult r =
            run("./PIC.EXE", {},
                {"DOSPC_SDL_LIBRARY=libSDL2-not-here.so.0", "DISPLAY=:99", std::string("DOSPC_DISPLAY=") + c.display,
                 "DOSPC_SOUND=on", "DOSPC_KEYS=x", "DOSPC_SNAPSHOTS=shots"});
        EXPECT_EQ(r.status, 0) << c.display << r.err;
        Snapshot shot = read_snapshot("shots/001.png");
        ASSERT_EQ(shot.width, 320) << c.display;
        const uint8_t* centre = shot.at(160, 100);
        EXPECT_EQ((std::array<uint8_t, 3>{centre[0], centre[1], centre[2]}),
                  (std::array<uint8_t, 3>{shown(200), shown(40), shown(120)}))
            << c.display;
        int sdl_lines = 0;
        std::istringstream err(r.err);
        for (std::string line; std::getline(err, line);)
            if (line.find("SDL2") != std::string::npos) {
                ++sdl_lines;
                EXPECT_NE(line.find("libSDL2-not-here.so.0"), std::string::npos) << line;
                EXPECT_NE(line.find("install"), std::string::npos) << line;
            }
        EXPECT_EQ(sdl_lines, c.sdl_lines) << c.display << "\n" << r.err;
    }
}

TEST_F(ShippedTest, ProgramsPrintTheLicencesTheyCarry) {
    write_program();
    std::string build = test_build_dir();
    const std::vector<std::string> requests[] = {
        {kelvor_path(), "/licences"}, {"./PIC.EXE", "/LICENCES"}, {build + "/shows/picshow1", "--licences"}};
    for (const std::vector<std::string>& request : requests) {
        ProgramResult r = run_program(request, {}, folder.string());
        EXPECT_EQ(r.status, 0) << request[0];
        for (const char* name : {"AdPlug", "libpng", "zlib", "GNU LESSER GENERAL PUBLIC LICENSE"})
            EXPECT_NE(r.out.find(name), std::string::npos) << request[0] << " " << request[1] << ": " << name;
    }
}

}  // namespace
