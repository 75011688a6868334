// Start-up, the top of the program: it reads itself as a container,
// becomes either the packager or a viewer and runs that role through the
// parts below it, and ends a viewer's show.
#include "packer/pack.h"
#include "packer/present.h"
#include "pc/pc.h"
#include "svga/svga.h"

namespace {

int pack_run_viewer(int argc, char** argv) {
    is_viewer = 1;
    pack_parse_command_line(argc, argv);
    viewer_slideshow();
    pack_shutdown();
    pack_close_files();
    return 0;
}

int pack_run_packager(int argc, char** argv) {
    is_viewer = 0;
    container_reset_options();
    if (argc == 1) {
        // Without arguments the packager shows its own picture, then how to use it.
        directory[0].mode = SVGA_MODE_320X200;
        show_picture(0);
        pack_refuse("Nothing to pack: name a GIF picture, or a list file after @");
    }
    pack_parse_command_line(argc, argv);
    pack_build_output(output_name);
    pack_close_files();
    return 0;
}

}  // namespace

void pack_init() {
    container_init();
    pack_close_files();
    pack_writing_output(nullptr);
    is_viewer = 0;
    graphics_active = 0;
    output_name[0] = 0;
    pack_list_name[0] = 0;
    pack_force = 0;
    pack_html = 0;
}

void pack_shutdown() {
    dos_free(directory);
    directory = nullptr;
    if (trailer.keep_screen == 0) svga_restore_text_mode();
}

int pack_main(int argc, char** argv) {
    int_set_vector(INT_BREAK, pack_break);
    svga_saved_text_mode = svga_get_text_mode();
    container_open_self(argv[0]);
    container_read_trailer();
    container_read_directory();
    if (!container_is_packager()) return pack_run_viewer(argc, argv);
    return pack_run_packager(argc, argv);
}
