// Turns a data file into a C++ source file that defines it as a byte array,
// so that a program carries the data inside its own image.
//
//   embed INPUT OUTPUT.cpp SYMBOL [--writable]
//
// The array is `const` unless --writable is given (data the program changes
// at run time, such as a palette it dims).  `SYMBOL_size` holds the length.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5 || (argc == 5 && std::strcmp(argv[4], "--writable") != 0)) {
        std::fprintf(stderr, "usage: embed INPUT OUTPUT.cpp SYMBOL [--writable]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "embed: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool writable = argc == 5;
    const char* symbol = argv[3];

    FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "embed: cannot write %s\n", argv[2]);
        return 1;
    }
    const char* qualifier = writable ? "" : "const ";
    std::fprintf(out, "// Made by tools/embed from %s; do not edit.\n#include <cstdint>\n\n", argv[1]);
    std::fprintf(out, "extern %suint8_t %s[%zu];\n", qualifier, symbol, data.size());
    std::fprintf(out, "extern const uint32_t %s_size;\n", symbol);
    std::fprintf(out, "const uint32_t %s_size = %zu;\n", symbol, data.size());
    std::fprintf(out, "alignas(16) %suint8_t %s[%zu] = {", qualifier, symbol, data.size());
    for (size_t i = 0; i < data.size(); ++i) std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n    " : "", data[i]);
    std::fprintf(out, "\n};\n");
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "embed: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
