// KELVOR: the packager and every viewer it writes.
#include "packer/pack.h"
#include "packer/present.h"
#include "pc/pc.h"
#include "picture/gif.h"
#include "svga/svga.h"

namespace {

int kelvor_program(int argc, char** argv) {
    svga_init();
    gif_init();
    present_init();
    pack_init();
    return pack_main(argc, argv);
}

}  // namespace

int main(int argc, char** argv) { return machine_run(argc, argv, kelvor_program); }
