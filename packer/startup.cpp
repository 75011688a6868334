// Start-up: the program reads itself as a container and becomes either the
// packager or a viewer; and the ways it ends: the two fatal stops, the end
// of a viewer's show, and a break.
#include <cstring>

#include "packer/pack.h"
#include "packer/present.h"
#include "pc/pc.h"
#include "svga/svga.h"

uint16_t is_viewer = 0;
uint16_t graphics_active = 0;
char output_name[OUTPUT_NAME_SIZE];

namespace {


[[noreturn]] void pack_stop(const char* message, bool banner) {
    if (graphics_active) svga_restore_text_mode();
    if (banner) pack_print_banner();
    dos_printf("%s\n", message);
    pack_close_files();
    dos_exit(1);
}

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
        pack_fatal(PACK_USAGE);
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
}

void pack_print_banner() { dos_printf("\n%s\n\n", PACK_BANNER); }

void pack_fatal(const char* message) { pack_stop(message, true); }

void pack_fatal_plain(const char* message) { pack_stop(message, false); }

void pack_shutdown() {
    dos_free(directory);
    directory = nullptr;
    if (trailer.keep_screen == 0) svga_restore_text_mode();
}

void pack_break() {
    // Ends the run as cleanly as a finished one: no half-written output,
    // the text mode back, the break's own status.
    pack_discard_output();
    if (graphics_active) svga_restore_text_mode();
    dos_exit(DOS_EXIT_BREAK);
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
