// The surface of the stand-in PC: everything a program may use to talk to the
// machine, the way a DOS program talks to DOS, the BIOS and the hardware.
// Programs include this header and nothing else from pc/.
#pragma once

#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------- power on
// A program's main hands its entry point to the machine: boots a machine
// configured from the environment and runs the program on it.  Argument
// zero becomes the running executable's absolute path.  Returns the exit
// status: the program's, 2 for a bad configuration, 3 for a headless wait
// for a key after the key script has run out.
int machine_run(int argc, char** argv, int (*program)(int argc, char** argv));

// ---------------------------------------------------------------- ports
// Every access costs about one ISA bus cycle (1 us) of virtual time.
uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);
// A 16-bit OUT: the low byte goes to `port`, the high byte to `port + 1`
// (index low, value high for the VGA's index/data pairs).
void port_out16(uint16_t port, uint16_t value);

// ---------------------------------------------------------------- BIOS
// Register block for software interrupts.  `buffer` stands for the real-mode
// far pointer ES:DI or ES:DX of calls that pass a block of memory.
struct BiosRegs {
    uint16_t ax, bx, cx, dx, si, di, bp, es;
    uint8_t* buffer;
};
inline uint8_t reg_hi(uint16_t r) { return static_cast<uint8_t>(r >> 8); }
inline uint8_t reg_lo(uint16_t r) { return static_cast<uint8_t>(r & 0xFF); }
inline uint16_t reg_make(uint8_t hi, uint8_t lo) { return static_cast<uint16_t>((hi << 8) | lo); }

// INT 10h, the video BIOS (VGA BIOS, chipset BIOS extensions, VESA BIOS).
void bios_video(BiosRegs& regs);

// ---------------------------------------------------------------- memory
// Real-mode memory, addressed as segment:offset (20-bit, wrapping at 1 MB).
// The windows at A000 and B800 go through the video card's memory
// controller (bank, chain-4 or planar, map mask); C000 is the video BIOS
// ROM, F000:FA6E the system ROM's 8x8 character shapes.
uint8_t mem_read8(uint16_t segment, uint16_t offset);
void mem_write8(uint16_t segment, uint16_t offset, uint8_t value);
uint16_t mem_read16(uint16_t segment, uint16_t offset);
void mem_write16(uint16_t segment, uint16_t offset, uint16_t value);
void mem_read_block(uint16_t segment, uint16_t offset, uint8_t* dest, uint32_t count);
void mem_write_block(uint16_t segment, uint16_t offset, const uint8_t* src, uint32_t count);
void mem_fill(uint16_t segment, uint16_t offset, uint8_t value, uint32_t count);
constexpr uint16_t MEM_GRAPHICS_SEGMENT = 0xA000;   // the graphics window
constexpr uint16_t MEM_TEXT_SEGMENT = 0xB800;       // the colour text window
constexpr uint16_t MEM_VIDEO_ROM_SEGMENT = 0xC000;  // the video BIOS ROM

// The BIOS data area: segment 0x40 and the offsets of what the BIOS keeps
// there.
constexpr uint16_t BDA_SEGMENT = 0x40;
constexpr uint16_t BDA_EQUIPMENT = 0x10;  // bits 4-5: the initial video mode
constexpr uint16_t BDA_VIDEO_MODE = 0x49;
constexpr uint16_t BDA_COLUMNS = 0x4A;
constexpr uint16_t BDA_PAGE_SIZE = 0x4C;
constexpr uint16_t BDA_CURSOR_POS = 0x50;
constexpr uint16_t BDA_CURSOR_SHAPE = 0x60;
constexpr uint16_t BDA_CRTC_PORT = 0x63;
constexpr uint16_t BDA_TICKS = 0x6C;  // timer ticks since midnight
constexpr uint16_t BDA_MIDNIGHT = 0x70;
constexpr uint16_t BDA_ROWS_MINUS_ONE = 0x84;  // text rows on screen, minus one
constexpr uint16_t BDA_CHAR_HEIGHT = 0x85;     // scan lines per character
constexpr uint16_t BDA_VIDEO_CONTROL = 0x87;
constexpr uint16_t BDA_VIDEO_SWITCHES = 0x88;
constexpr uint16_t BDA_VGA_FLAGS = 0x89;

// ---------------------------------------------------------------- port numbers
// The standard ports a program addresses.
constexpr uint16_t PORT_PIC_COMMAND = 0x20;  // interrupt controller; EOI goes here
constexpr uint16_t PORT_PIC_MASK = 0x21;
constexpr uint16_t PORT_PIT_CHANNEL0 = 0x40;  // timer channel 0: divisor, low byte first
constexpr uint16_t PORT_PIT_CONTROL = 0x43;
constexpr uint16_t PORT_DELAY = 0x80;        // POST code port: writes only take a bus cycle
constexpr uint16_t PORT_FM_ADDRESS = 0x388;  // FM chip: register index and status
constexpr uint16_t PORT_FM_DATA = 0x389;
constexpr uint16_t PORT_VGA_MISC_WRITE = 0x3C2;
constexpr uint16_t PORT_VGA_SEQUENCER = 0x3C4;  // index; data at + 1
constexpr uint16_t PORT_VGA_DAC_WRITE_INDEX = 0x3C8;
constexpr uint16_t PORT_VGA_DAC_DATA = 0x3C9;  // red, green, blue in turn, 6 bits each
constexpr uint16_t PORT_VGA_MISC_READ = 0x3CC;
constexpr uint16_t PORT_VGA_GRAPHICS = 0x3CE;      // index; data at + 1
constexpr uint16_t PORT_VGA_CRTC = 0x3D4;          // colour: index; data at + 1
constexpr uint16_t PORT_VGA_INPUT_STATUS = 0x3DA;  // colour: input status 1
constexpr uint8_t VGA_STATUS_RETRACE = 0x08;       // input status 1: vertical retrace
constexpr uint8_t SEQ_MAP_MASK = 0x02;             // sequencer: planes written
constexpr uint8_t GC_READ_MAP = 0x04;              // graphics controller: plane read

// The Super VGA chipsets' own ports.
constexpr uint16_t PORT_HERCULES_CONFIG = 0x3BF;    // Tseng ET4000 extension key, first half
constexpr uint16_t PORT_CGA_MODE_CONTROL = 0x3D8;   // Tseng ET4000 extension key, second half
constexpr uint16_t PORT_MONO_MODE_CONTROL = 0x3B8;  // the second half on a monochrome card
constexpr uint16_t PORT_TSENG_SEGMENT = 0x3CD;      // Tseng segment select: read and write bank
constexpr uint16_t PORT_AHEAD_A_PAGE = 0x3D0;       // Ahead A: the bank's upper bits
constexpr uint16_t PORT_CHIPS_EXTENSION = 0x3D6;    // Chips and Technologies: index; data at + 1
constexpr uint16_t PORT_CHIPS_SETUP = 0x46E8;       // Chips and Technologies setup control
constexpr uint16_t PORT_CHIPS_GLOBAL_ENABLE = 0x103;
constexpr uint16_t PORT_OAK_EXTENSION = 0x3DE;  // Oak: index; data at + 1

// The DAC holds 256 colours of three bytes (red, green, blue; 0 to 63).
constexpr uint16_t PALETTE_BYTES = 768;

// ---------------------------------------------------------------- interrupts
// A native interrupt handler.  Handlers run with the interrupt flag clear.
typedef void (*InterruptHandler)(void);
InterruptHandler int_get_vector(uint8_t number);
void int_set_vector(uint8_t number, InterruptHandler handler);
void int_disable();  // CLI
void int_enable();   // STI
bool int_enabled();
// Calls a handler as an interrupt would (flags pushed, interrupts disabled,
// far call); the flag comes back as it was.
void int_call(InterruptHandler handler);
constexpr uint8_t INT_TIMER = 0x08;  // IRQ0, the timer's interrupt
constexpr uint8_t INT_BREAK = 0x23;  // called on a break (DOS's Ctrl+C handler)

// ---------------------------------------------------------------- DOS
// Arguments: argument zero is the full path of the running executable.
int dos_argc();
char** dos_argv();

// Buffered file streams by DOS name: '\' separates folders and lookup
// ignores letter case.  Modes as for fopen ("rb", "wb", "r+b", "r").
FILE* dos_fopen(const char* dos_name, const char* mode);
int dos_fclose(FILE* file);
int dos_delete(const char* dos_name);  // 0 on success
// Whether two names name the same existing file (as DOS's true names would
// tell; here also through links).
bool dos_same_file(const char* dos_name_a, const char* dos_name_b);

// What a name stands for, looked at without opening it.  With
// `follow_link` false a link at the end of the name is itself the answer.
constexpr uint8_t DOS_KIND_NONE = 0;   // nothing by that name
constexpr uint8_t DOS_KIND_FILE = 1;   // a regular file
constexpr uint8_t DOS_KIND_LINK = 2;   // a symbolic link (not followed)
constexpr uint8_t DOS_KIND_OTHER = 3;  // a folder, a device or a pipe
uint8_t dos_file_kind(const char* dos_name, bool follow_link);
// Opens an existing regular file for reading ("rb").  Anything else (a
// folder, a device, a pipe) is refused at once, never waited on: nullptr,
// as for a missing file, with errno telling why.
FILE* dos_open_regular(const char* dos_name);
// The same for a true name: a full host path such as argument zero, taken
// as it is, never translated as a DOS name.
FILE* dos_open_true_name(const char* true_name);
// A second, independent stream on the file an open stream reads (DOS's
// duplicate handle): its own buffer, the same file even if the name has
// since gone.  nullptr when the system has no handle left.
FILE* dos_duplicate(FILE* file);
// The length of an open file in bytes, leaving it positioned at its end;
// -1 (errno set) when it cannot be told.
int64_t dos_file_length(FILE* file);
// Moves to byte `position` of an open file.  0 on success.
int dos_seek(FILE* file, int64_t position);

// Writing a file whole.  The contents go to a new, unseen file in the
// target's folder; only dos_commit_replacement puts it under the target's
// name, in one step, so the name always holds either the old file or the
// complete new one.  A link under the target's name is replaced, never
// followed.  One replacement at a time.  nullptr (errno set) when the
// folder takes no new file.
FILE* dos_create_replacement(const char* dos_name);
// Flushes and syncs the new file, gives it the permissions a new file gets
// under the creation mask (umask), with execute permission when
// `executable`, and renames it over the target.  The stream is closed
// either way; on failure (-1, errno set) the new file is gone and the
// target untouched.
int dos_commit_replacement(FILE* file, bool executable);
// Closes the stream and removes the new file; the target stays as it was.
void dos_abandon_replacement(FILE* file);

// Console output (standard output).
void dos_print(const char* text);
void dos_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Error output (standard error, DOS handle 2).  Standard output is flushed
// first, so that the two keep their order on one screen.
void dos_error_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The notices of the libraries built into the program, with their
// licences, on standard output.
void dos_print_notices();

// Console input without echo.  An extended key reads as 0, then its scan code.
bool dos_key_ready();
uint8_t dos_key_read();

// Waits the given milliseconds of virtual time; interrupts are delivered.
void dos_pause_ms(uint16_t milliseconds);

// Memory allocation, counted against the machine's memory limit.
// Allocated blocks are zero-filled.  nullptr when the limit is reached.
void* dos_alloc(uint32_t bytes);
void dos_free(void* block);

// Ends the program with the status.  A break (Ctrl+Break, window closed)
// calls the INT 23h vector when the program set one; the default ends
// the program with status DOS_EXIT_BREAK.
constexpr int DOS_EXIT_BREAK = 130;
[[noreturn]] void dos_exit(int status);
