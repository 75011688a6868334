// What the chipset personalities are built from: tables of extended
// registers (with their power-on values, the bits that keep what is written
// and whether the family's lock guards them), a chip's own index/data port
// pair, and tables of the modes its video BIOS sets.
#pragma once

#include <cstdint>
#include <iterator>

#include "../chipset.h"

// The register files an extended register lives in: the three standard
// indexed files, or the chip's own index/data port pair.
enum class ExtFile : uint8_t { sequencer, graphics, crtc, chip };

struct ExtendedRegister {
    ExtFile file;
    uint8_t index;
    uint8_t reset;     // power-on value
    uint8_t writable;  // bits that keep what is written; the others keep their value
    bool guarded;      // behind the family's lock: reads 0xFF and ignores writes while locked
};

// A register of the set whose value unlocks the guarded ones: they are
// unlocked while (value AND mask) equals `key`.
struct ValueLock {
    ExtFile file;
    uint8_t index;
    uint8_t mask;
    uint8_t key;
};

// One family's extended registers and their current values.  `unlocked`
// (may be null: nothing is guarded) is the family's lock state, which
// `lock` (may be null: the family keeps it itself) sets from a register.
struct RegisterSet {
    const ExtendedRegister* registers;
    int count;
    uint8_t* values;
    bool* unlocked;
    const ValueLock* lock;
};

template <int N>
constexpr RegisterSet register_set(const ExtendedRegister (&registers)[N], uint8_t (&values)[N], bool* unlocked,
                                   const ValueLock* lock = nullptr) {
    return {registers, N, values, unlocked, lock};
}

// Power-on values (and the lock state they give).
void regset_reset(const RegisterSet& set);
// The value of a register of the set (0xFF when the set has no such register).
uint8_t regset_get(const RegisterSet& set, ExtFile file, uint8_t index);
// Sets a register's value whatever its writable bits (the chip's own doing).
void regset_put(const RegisterSet& set, ExtFile file, uint8_t index, uint8_t value);
// A program's access: true when the set has the register (the chip answers).
bool regset_read(const RegisterSet& set, ExtFile file, uint8_t index, uint8_t& value);
bool regset_write(const RegisterSet& set, ExtFile file, uint8_t index, uint8_t value);

inline ExtFile ext_file(VgaIndexed file) {
    return file == VgaIndexed::sequencer  ? ExtFile::sequencer
           : file == VgaIndexed::graphics ? ExtFile::graphics
                                          : ExtFile::crtc;
}

// Maps the chip's own index/data pair (index at `index_port`, data at the
// next port) onto the ExtFile::chip registers of `set`.  A write to the
// data port asks the layers for the window again.
void chip_ports_map(uint16_t index_port, const RegisterSet* set);

constexpr uint32_t KB = 1024;

// A bank register with the write bank in its low `bits` bits and the read
// bank in the `bits` above them, each counted in `unit` bytes.
void window_from_fields(uint8_t value, int bits, uint32_t unit, uint32_t& read_base, uint32_t& write_base);

// Miscellaneous output bit 5, which some chips take as a bank bit.
inline uint32_t misc_bit5() { return (vga_misc_output() >> 5) & 1; }

// The read_indexed and write_indexed hooks of a family whose standard-file
// extended registers are all in one set and need nothing more.
template <const RegisterSet* Set>
bool set_read_indexed(VgaIndexed file, uint8_t index, uint8_t& value) {
    return regset_read(*Set, ext_file(file), index, value);
}

template <const RegisterSet* Set>
bool set_write_indexed(VgaIndexed file, uint8_t index, uint8_t value) {
    return regset_write(*Set, ext_file(file), index, value);
}

// A lock register: writing `key` unlocks the family's extensions, any other
// value locks them; it reads `reads_unlocked` or `reads_locked`.
struct LockRegister {
    VgaIndexed file;
    uint8_t index;
    uint8_t key;
    uint8_t reads_unlocked;
    uint8_t reads_locked;
    bool* unlocked;
};

// True when the access is to the lock register.
bool lock_read(const LockRegister& lock, VgaIndexed file, uint8_t index, uint8_t& value);
bool lock_write(const LockRegister& lock, VgaIndexed file, uint8_t index, uint8_t value);

// The hooks of a family with one lock register and one set of extended
// registers behind it.
template <const LockRegister* Lock, const RegisterSet* Set>
bool locked_read_indexed(VgaIndexed file, uint8_t index, uint8_t& value) {
    return lock_read(*Lock, file, index, value) || regset_read(*Set, ext_file(file), index, value);
}

template <const LockRegister* Lock, const RegisterSet* Set>
bool locked_write_indexed(VgaIndexed file, uint8_t index, uint8_t value) {
    return lock_write(*Lock, file, index, value) || regset_write(*Set, ext_file(file), index, value);
}
