// The graphics adapter kit: recognises the Super VGA chipset, enters the
// seven 256-colour kit modes, moves the 64 KB video window through the
// chipset's bank registers, writes pixel runs, loads the colour table, and
// saves and restores the text mode the program started from.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- adapter

// A bank-select routine: takes a bank number in units of the adapter's bank
// step, stores it in svga_bank and programs the chip.
typedef void (*SvgaBankRoutine)(uint16_t bank);

// What detection found; written once per run by the first svga_detect.
struct SvgaAdapter {
    uint16_t found;           // 1: a Super VGA chipset was recognised
    uint16_t memory_kb;       // video memory; 256 unless detection learned more
    uint16_t granularity_kb;  // bank step of bank_routine: 64, 16 or 4
    SvgaBankRoutine bank_routine;
    uint16_t ati_port;  // I/O port of the ATI extended registers
    uint16_t is_vesa;
    uint16_t is_ati;
    uint16_t is_everex;
    uint16_t is_compaq;
    uint16_t is_ncr;
    uint16_t is_trident;
    uint16_t is_trident_8900;
    uint16_t is_video7;
    uint16_t is_genoa;
    uint16_t is_cirrus_id;
    uint16_t is_paradise;
    uint16_t is_chips;
    uint16_t is_tseng;
    uint16_t is_et4000;
    uint16_t is_ahead_a;
    uint16_t is_ahead_b;
    uint16_t is_cirrus;
    uint16_t is_oak;
};

extern SvgaAdapter svga_adapter;

// ---------------------------------------------------------------- mode state

constexpr int SVGA_ROW_TABLE_SIZE = 1024;
constexpr uint16_t SVGA_NO_BANK = 0xFFFF;

// Where a row starts: its offset in the window once `bank` is selected.
struct SvgaRowStart {
    uint16_t offset;
    uint16_t bank;
};

extern int16_t svga_mode;  // kit mode last entered; -1 after a failure
extern uint16_t svga_video_segment;
extern uint16_t svga_width;
extern uint16_t svga_height;
extern uint16_t svga_bytes_per_line;
extern uint16_t svga_colours_max;
extern uint16_t svga_granularity_kb;       // bank step of the current mode
extern uint16_t svga_bank;                 // bank last selected; SVGA_NO_BANK: unknown
extern uint16_t svga_vesa_granularity_kb;  // WinGranularity of the VESA mode last entered
extern SvgaRowStart svga_row_table[SVGA_ROW_TABLE_SIZE];
extern uint16_t svga_saved_text_mode;  // text mode word put back at exit

// Sets the kit's state to its program-start values.
void svga_init();

// ---------------------------------------------------------------- detection

extern uint16_t svga_detected;  // 1 once detection has run

// Recognises the adapter on its first call (the start-up text mode must
// still be on screen); later calls return the stored result at once.
// Returns 1 when a Super VGA chipset was recognised, else 0.
int16_t svga_detect();

// ---------------------------------------------------------------- modes

// The kit modes, all with 256 colours.
constexpr int16_t SVGA_MODE_320X200 = 0;
constexpr int16_t SVGA_MODE_640X400 = 1;
constexpr int16_t SVGA_MODE_640X480 = 2;
constexpr int16_t SVGA_MODE_800X600 = 3;
constexpr int16_t SVGA_MODE_1024X768 = 4;
constexpr int16_t SVGA_MODE_1280X1024 = 5;
constexpr int16_t SVGA_MODE_360X480 = 6;  // planar
constexpr int16_t SVGA_MODE_LAST = SVGA_MODE_360X480;

// Enters a kit mode.  Returns the mode entered, which is
// the mode on screen: the request is lowered to what the video memory holds
// and then to the largest mode the adapter can enter; -1 when no graphics
// mode can be entered.
int16_t svga_set_mode(int16_t mode);
// Fills svga_row_table for the current geometry.
void svga_build_row_table();

// ---------------------------------------------------------------- banks and rows

constexpr uint16_t SVGA_OP_XOR = 0;
constexpr uint16_t SVGA_OP_OR = 1;
constexpr uint16_t SVGA_OP_COPY = 2;

// Calls the active bank routine (svga_adapter.bank_routine).
void svga_select_bank(uint16_t bank);
// Writes `count` pixels at (x, y) to (x + count - 1, y) with the operation;
// the caller keeps the run on the screen.
void svga_write_row(int16_t x, int16_t y, uint16_t count, const uint8_t* pixels, uint16_t op);
// Reads `count` pixels from (x, y) on into `pixels`; the caller keeps the
// run on the screen.
void svga_read_row(int16_t x, int16_t y, uint16_t count, uint8_t* pixels);
// Fills all video memory with the colour.
void svga_clear_video_memory(uint8_t value);

// The bank routines, one per chipset family.
void svga_bank_none(uint16_t bank);
void svga_bank_vesa(uint16_t bank);
void svga_bank_tseng_et3000(uint16_t bank);
void svga_bank_tseng_et4000(uint16_t bank);
void svga_bank_trident(uint16_t bank);
void svga_bank_video7(uint16_t bank);
void svga_bank_paradise(uint16_t bank);
void svga_bank_cirrus(uint16_t bank);
void svga_bank_chips(uint16_t bank);
void svga_bank_ati(uint16_t bank);
void svga_bank_everex(uint16_t bank);
void svga_bank_ahead_a(uint16_t bank);
void svga_bank_ahead_b(uint16_t bank);
void svga_bank_oak(uint16_t bank);
void svga_bank_genoa(uint16_t bank);
void svga_bank_ncr(uint16_t bank);
void svga_bank_compaq(uint16_t bank);

// ---------------------------------------------------------------- palette

// Loads `count` DAC entries from `first` on (three bytes each, 0 to 63) at
// the start of a vertical retrace.
void svga_set_palette(const uint8_t* rgb, uint16_t first, uint16_t count);
// Fades all 256 entries in SVGA_FADE_STEPS uploads, one a retrace: up from
// black to `rgb` itself, or down from `rgb` to black.  Step k shows the
// palette times k / SVGA_FADE_STEPS.
constexpr uint16_t SVGA_FADE_STEPS = 32;
void svga_fade_palette(const uint8_t* rgb, bool up);

// ---------------------------------------------------------------- queries and text mode

int16_t svga_current_mode();
int16_t svga_max_x();
int16_t svga_max_y();
int16_t svga_max_colour();
uint16_t svga_video_memory_kb();

// A text mode word: BIOS video mode in bits 0 to 7, bit 8 set for a text
// screen of more than 25 rows (entering it loads the 8x8 font).
constexpr uint16_t SVGA_TEXT_MANY_ROWS = 0x100;

uint16_t svga_get_text_mode();
void svga_set_text_mode(uint16_t mode_word);
void svga_restore_text_mode();
