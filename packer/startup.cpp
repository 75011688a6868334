// Start-up: the program reads itself as a container and becomes either the
// packager or a viewer; and the ways it ends: the two fatal stops, the end
// of a viewer's show, and a break.
#include <cstdarg>
#include <cstring>

#include "packer/pack.h"
#include "packer/present.h"
#include "pc/pc.h"
#include "svga/svga.h"

uint16_t is_viewer = 0;
uint16_t graphics_active = 0;
char output_name[OUTPUT_NAME_SIZE];

namespace {


// Every stop ends the same way: the text mode back, the banner when asked
// for, one or two lines on standard error, the files closed, status 1.
[[noreturn]] void pack_stop(const char* first, const char* second, bool banner) {
    if (graphics_active) svga_restore_text_mode();
    if (banner) dos_error_printf("\n%s\n\n", PACK_BANNER);
    dos_error_printf("%s\n", first);
    if (second) dos_error_printf("%s\n", second);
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
}

void pack_print_banner() { dos_printf("\n%s\n\n", PACK_BANNER); }

void pack_fatal(const char* message) { pack_stop(message, nullptr, true); }

void pack_fatal_plain(const char* message) { pack_stop(message, nullptr, false); }

void pack_fatal_because(const char* message, const char* cause) { pack_stop(message, cause, true); }

void pack_fatal_plain_because(const char* message, const char* cause) { pack_stop(message, cause, false); }

void pack_refuse(const char* format, ...) {
    char cause[PACK_CAUSE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(cause, sizeof cause, format, args);
    va_end(args);
    pack_stop(cause, pack_usage_text(), true);
}

const char* pack_usage_text() {
    if (!is_viewer) return PACK_USAGE;
    return trailer.count <= 1 ? PACK_OPTIONS_ONE : PACK_OPTIONS_MANY;
}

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
