// The kit's module state, its program-start values and the queries through
// which the rest of the program reads it.
#include "svga/svga.h"

#include <cstring>

// Only the fourth member starts non-zero, as svga_bank_none; svga_init rebuilds exactly this value
// after zeroing the record.
SvgaAdapter svga_adapter = {0, 0, 0, svga_bank_none, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

int16_t svga_mode = SVGA_MODE_320X200;
uint16_t svga_video_segment = 0;
uint16_t svga_width = 0;
uint16_t svga_height = 0;
uint16_t svga_bytes_per_line = 0;
uint16_t svga_colours_max = 0;
uint16_t svga_granularity_kb = 0;
uint16_t svga_bank = 0;
uint16_t svga_vesa_granularity_kb = 0;
uint16_t svga_detected = 0;
SvgaRowStart svga_row_table[SVGA_ROW_TABLE_SIZE];
uint16_t svga_saved_text_mode = 3;

// Puts every piece of module state back to the values its definitions above give, so the kit can
// be started over after a boot without keeping an earlier mode, row table or adapter record.
void svga_init() {
    svga_adapter = SvgaAdapter{};
    // Value-initialising the record zeroes the routine pointer as well, so the do-nothing routine
    // has to be stored again.
    svga_adapter.bank_routine = svga_bank_none;
    svga_detected = 0;
    svga_mode = SVGA_MODE_320X200;
    svga_video_segment = 0;
    svga_width = 0;
    svga_height = 0;
    svga_bytes_per_line = 0;
    svga_colours_max = 0;
    svga_granularity_kb = 0;
    svga_bank = 0;
    svga_vesa_granularity_kb = 0;
    std::memset(svga_row_table, 0, sizeof svga_row_table);
    svga_saved_text_mode = 3;
}

int16_t svga_current_mode() { return svga_mode; }
// Before any mode the width is 0, and 0 - 1 is computed in int, giving -1; after a 640-wide mode
// it gives 639.
int16_t svga_max_x() { return static_cast<int16_t>(svga_width - 1); }
int16_t svga_max_y() { return static_cast<int16_t>(svga_height - 1); }
int16_t svga_max_colour() { return static_cast<int16_t>(svga_colours_max); }
uint16_t svga_video_memory_kb() { return svga_adapter.memory_kb; }
