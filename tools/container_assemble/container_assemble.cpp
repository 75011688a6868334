// Assembles the KELVOR deliverable: the linked program followed by the web
// page that /html fills in and its footer, then its built-in picture, that
// picture's record and the trailer, so that the program reads itself as a
// container holding one picture: the packager.
//
//   container_assemble PROGRAM PICTURE OUTPUT [PAGE]
//
// Without PAGE (or with an empty one) the footer says there is no page.
// The picture must be exactly BUILTIN_PICTURE_LENGTH bytes; anything else
// fails the build.  The program's bytes are copied unchanged.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packer/container.h"

namespace fs = std::filesystem;

namespace {

bool read_file(const char* path, std::vector<char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

DirectoryRecord builtin_record() {
    DirectoryRecord record{};
    std::strcpy(record.name, BUILTIN_PICTURE_NAME);
    record.length = BUILTIN_PICTURE_LENGTH;
    return record;
}

Trailer packager_trailer() {
    Trailer trailer{};
    trailer.count = 1;
    std::memcpy(trailer.magic, CONTAINER_MAGIC, sizeof CONTAINER_MAGIC);
    return trailer;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "container_assemble: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) return fail("usage: container_assemble PROGRAM PICTURE OUTPUT [PAGE]");
    std::vector<char> program, picture, page;
    if (!read_file(argv[1], program)) return fail(std::string("cannot read ") + argv[1]);
    if (argc == 5 && !read_file(argv[4], page)) return fail(std::string("cannot read ") + argv[4]);
    if (!read_file(argv[2], picture)) return fail(std::string("cannot read ") + argv[2]);
    if (picture.size() != static_cast<size_t>(BUILTIN_PICTURE_LENGTH))
        return fail(std::string("the built-in picture ") + argv[2] + " is " + std::to_string(picture.size()) +
                    " bytes; it must be exactly " + std::to_string(BUILTIN_PICTURE_LENGTH));

    // Written beside the target and renamed into place: a failed build
    // never leaves half a packager.
    std::string partial = std::string(argv[3]) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        DirectoryRecord record = builtin_record();
        Trailer trailer = packager_trailer();
        PageFooter footer{};
        footer.length = static_cast<int32_t>(page.size());
        std::memcpy(footer.magic, PAGE_FOOTER_MAGIC, sizeof PAGE_FOOTER_MAGIC);
        out.write(program.data(), static_cast<std::streamsize>(program.size()));
        out.write(page.data(), static_cast<std::streamsize>(page.size()));
        out.write(reinterpret_cast<const char*>(&footer), sizeof footer);
        out.write(picture.data(), static_cast<std::streamsize>(picture.size()));
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
        out.write(reinterpret_cast<const char*>(&trailer), sizeof trailer);
        out.close();
        if (!out) return fail("cannot write " + partial);
    }
    std::error_code error;
    fs::permissions(partial, fs::status(argv[1]).permissions(), error);
    if (!error) fs::rename(partial, argv[3], error);
    if (error) return fail(std::string("cannot finish ") + argv[3] + ": " + error.message());
    return 0;
}
