// picgen KIND DESCRIPTION.txt PICTURE.bin PALETTE.bin
//
// KIND is landscape, fractal or scene.  Writes 64000 bytes of palette
// indexes (200 rows of 320, top row first) and a 768-byte palette.
#include <cstdio>
#include <string>

#include "../tool_file.h"
#include "picgen_canvas.h"
#include "picgen_description.h"
#include "picgen_fractal.h"
#include "picgen_landscape.h"
#include "picgen_scene.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: picgen landscape|fractal|scene DESCRIPTION.txt PICTURE.bin PALETTE.bin\n");
        return 2;
    }
    Description d = read_description(argv[2]);
    Picture p;
    std::string kind = argv[1];
    if (kind == "landscape") generate_landscape(d, p);
    else if (kind == "fractal") generate_fractal(d, p);
    else if (kind == "scene") generate_scene(d, p);
    else {
        std::fprintf(stderr, "picgen: no generator \"%s\"\n", argv[1]);
        return 2;
    }
    if (!tool_write_file(argv[3], p.pixels.data(), p.pixels.size()) || !tool_write_file(argv[4], p.palette, 768)) {
        std::fprintf(stderr, "picgen: cannot write the picture\n");
        return 1;
    }
    return 0;
}
