// Chipset personalities: what one Super VGA family adds to the standard VGA
// card, and the card services a personality is built from.
//
// The card is a standard VGA (registers, memory controller, DAC, retrace,
// video BIOS, renderer).  On top of it sit up to three layers, asked in this
// order: a VESA BIOS (AdapterConfig.vesa), an Everex BIOS on another chip
// (AdapterConfig.everex_bios), and the chip itself (AdapterConfig.chip).  Each
// layer is a ChipsetPersonality; a hook it leaves null does nothing.
//
// What the card asks of a layer:
// - attach: at boot, after the standard card has been reset (with it each
//   family's record in chipsets/state.h, back to its initial values).  Set
//   the extended registers to their power-on values, place ROM bytes with
//   vga_rom_write, map the chip's own ports with ports_map (pc/ports.h; a
//   later mapping of a port wins, so 0x3CD, 0x3D8 and the like go to the
//   chip).  AdapterConfig.memory_kb is the video memory the card was built
//   with (vga_memory_bytes()).
// - read_indexed / write_indexed: every access to a register of the
//   sequencer (0x3C4/5), graphics controller (0x3CE/F) or CRT controller
//   (0x3D4/5 or 0x3B4/5) goes to the layers first, standard indexes
//   included.  Return true when the chip answers; the standard card then
//   does nothing.  Otherwise the standard card answers (an index it does not
//   implement reads 0xFF and ignores writes).  Locks, unlock keys and
//   read-back masks live here.
// - window_bases: where the window points.  Returns true when this layer
//   decides the window now, with the offsets that window offset 0 reads from
//   and writes to (bank decode; the card wraps them at the memory size).  In
//   chain-4 and packed modes they are byte offsets into video memory; with
//   chain-4 off they are plane offsets (each covers four bytes, one per
//   plane); in text modes they are offsets into the character/attribute
//   bytes, which the card keeps side by side.  The card asks after every indexed write a
//   layer answered, after each write to the miscellaneous output register
//   (0x3C2), after each standard mode set, and whenever a layer calls
//   vga_window_changed() (do so from your own port writers).  When no layer
//   decides, both bases are 0.
// - bios_call: INT 10h, before the standard video BIOS.  Return true when
//   answered (chipset BIOS extensions such as AX=6F00h, 7000h, BF03h, 5F00h,
//   the VESA functions 4F00h-4F05h, and the chip's own mode numbers for
//   AH=00h).  A chip BIOS sets its 256-colour modes with vga_set_packed_mode.
//
// How a personality is added
// 1. Write pc/vga/chipsets/<family>.cpp: one `extern const ChipsetPersonality
//    CHIPSET_<FAMILY>` built from tables (extended registers with reset
//    values and read-back masks, BIOS mode numbers with their geometry),
//    and what it keeps between accesses in a record of its own in
//    pc/vga/chipsets/state.h, held by ChipsetStates.
// 2. Give it a line in the registry (pc/vga/chipsets/registry.cpp): its
//    DOSPC_ADAPTER name and the video memory its boards had.  Configuration
//    parsing and the card's layers read the name from there; the README's
//    list of cards must name it too (tests/chipsets checks).
// 3. Use only the card services below (and ports_map, bda_*, memory.h,
//    and its own record: the_machine.vga.chipsets, pc/machine_state.h);
//    tests in tests/vga/ boot a machine with the adapter string and look at
//    the registers, the window and the snapshot.
#pragma once

#include <cstdint>

#include "../config.h"
#include "../pc.h"

enum class VgaIndexed : uint8_t { sequencer, graphics, crtc };

struct ChipsetPersonality {
    void (*attach)(const AdapterConfig& adapter);
    bool (*read_indexed)(VgaIndexed file, uint8_t index, uint8_t& value);
    bool (*write_indexed)(VgaIndexed file, uint8_t index, uint8_t value);
    bool (*window_bases)(uint32_t& read_base, uint32_t& write_base);
    bool (*bios_call)(BiosRegs& regs);
};

// The plain VGA: nothing beyond the standard card.
extern const ChipsetPersonality CHIPSET_VGA;

constexpr int CHIPSET_MAX_LAYERS = 3;
// The layers a card of this configuration carries, in the order they are
// asked (VESA BIOS, Everex BIOS, chip); returns how many.  Implemented in
// pc/vga/chipsets/registry.cpp.
int chipset_layers(const AdapterConfig& adapter, const ChipsetPersonality* layers[CHIPSET_MAX_LAYERS]);

// ---------------------------------------------------------------- card services
// The standard register files as the standard card holds them (index 0-255;
// 0xFF for an index it does not implement), and writes that go straight to
// the standard card, bypassing the layers.
uint8_t vga_register(VgaIndexed file, uint8_t index);
void vga_set_register(VgaIndexed file, uint8_t index, uint8_t value);
uint8_t vga_misc_output();

uint32_t vga_memory_bytes();
// Asks the layers for the window bases again (after a bank register changed).
void vga_window_changed();
// Places bytes in the video BIOS ROM at C000:offset.
void vga_rom_write(uint16_t offset, const void* bytes, uint32_t count);

// A packed 256-colour mode (one byte per pixel, rows `bytes_per_line` apart
// from the display start), as a chip BIOS or the VESA BIOS sets it.  The BIOS
// data area gets the mode number, width / 8 columns, rows - 1 and the
// character height; the DAC gets the standard 256-colour table; the window
// is A000 (64 KB) with chain-4 addressing; the display start is 0; video
// memory is cleared unless `clear` is false.  Refresh: 60 Hz from 480 lines
// up, 70 Hz below.
struct VgaPackedMode {
    uint8_t bios_mode;
    uint16_t width;
    uint16_t height;
    uint32_t bytes_per_line;
    uint8_t text_rows;
    uint8_t char_height;
};
void vga_set_packed_mode(const VgaPackedMode& mode, bool clear);
// The packed mode on screen, or nullptr when a standard mode is (any
// standard mode set ends a packed mode).
const VgaPackedMode* vga_packed_mode();
// Display start (byte offset into video memory) of the packed mode on screen.
void vga_set_display_start(uint32_t byte_offset);
