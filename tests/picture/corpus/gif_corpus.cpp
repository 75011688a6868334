// Writes the decoder tests' pictures for the 320x200 screen into a folder,
// one file each, as the seed corpus of the GIF fuzz target.
#include <cstdio>
#include <fstream>
#include <string>

#include "picture/gif_samples.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gif_corpus FOLDER\n");
        return 2;
    }
    for (const GifSample& sample : gif_samples()) {
        if (sample.screen_width != 320) continue;
        std::vector<uint8_t> file = gif_writer_write(sample.picture);
        std::ofstream(std::string(argv[1]) + "/" + sample.name + ".gif", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    return 0;
}
