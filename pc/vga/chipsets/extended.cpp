// Extended register tables and the chip's own index/data port pair.
#include "extended.h"

#include "../../machine_state.h"
#include "../../ports.h"

namespace {

// Scans the table in order and returns the first matching slot. The slot number also indexes
// `values`, since those are kept in table order. Returns -1 when the set has no such register.
int regset_find(const RegisterSet& set, ExtFile file, uint8_t index) {
    for (int i = 0; i < set.count; ++i)
        if (set.registers[i].file == file && set.registers[i].index == index) return i;
    return -1;
}

// A register is guarded only if the table marks it, the set has a lock state, and that state is
// false. A set whose `unlocked` is null guards nothing.
bool regset_guarded(const RegisterSet& set, int slot) {
    return set.registers[slot].guarded && set.unlocked && !*set.unlocked;
}

// The chip's own index/data pair: only one chip is on the card.
constexpr ChipPortPair& chip_port = the_machine.vga.chipsets.chip_port;

// The index port reads back the last index written. The data port reads the chip register at that
// index through the lock; when the set has no such register, regset_read leaves `value` alone, so
// it reads 0xFF.
uint8_t chip_port_read(uint16_t port) {
    if (port == chip_port.index_port) return chip_port.index;
    uint8_t value = 0xFF;
    regset_read(*chip_port.set, ExtFile::chip, chip_port.index, value);
    return value;
}

// vga_window_changed runs whenever regset_write reports that the register exists, even if a
// guarded write was ignored.
void chip_port_write(uint16_t port, uint8_t value) {
    if (port == chip_port.index_port) {
        chip_port.index = value;
        return;
    }
    if (regset_write(*chip_port.set, ExtFile::chip, chip_port.index, value)) vga_window_changed();
}

// Recomputes the lock state from the lock register. With a null `lock` the family keeps `unlocked`
// itself. Example (NCR, mask 0x01, key 0x01): a value of 0x03 gives 0x03 & 0x01 = 0x01, so the set
// is unlocked.
void regset_update_lock(const RegisterSet& set) {
    if (!set.lock) return;
    uint8_t value = regset_get(set, set.lock->file, set.lock->index);
    *set.unlocked = (value & set.lock->mask) == set.lock->key;
}

}  // namespace

// The lock state is recomputed after the reset values are in place, so it matches them (Compaq's
// 0x0F resets to 0, hence locked).
void regset_reset(const RegisterSet& set) {
    for (int i = 0; i < set.count; ++i) set.values[i] = set.registers[i].reset;
    regset_update_lock(set);
}

// Reads past the lock: this is the chip's own view, used for window and bank decoding.
uint8_t regset_get(const RegisterSet& set, ExtFile file, uint8_t index) {
    int slot = regset_find(set, file, index);
    return slot < 0 ? 0xFF : set.values[slot];
}

// Bypasses the writable mask and the lock, and does not recompute the lock state. An absent
// register is silently ignored.
void regset_put(const RegisterSet& set, ExtFile file, uint8_t index, uint8_t value) {
    int slot = regset_find(set, file, index);
    if (slot >= 0) set.values[slot] = value;
}

// False lets the caller leave the access to the standard VGA registers or another layer.
bool regset_read(const RegisterSet& set, ExtFile file, uint8_t index, uint8_t& value) {
    int slot = regset_find(set, file, index);
    if (slot < 0) return false;
    value = regset_guarded(set, slot) ? 0xFF : set.values[slot];
    return true;
}

// A guarded write still returns true, because the register exists and swallows it. Example (Genoa
// seq 6, writable 0x7F, old 0x40, write 0x85): (0x40 & 0x80) | (0x85 & 0x7F) = 0x05. The lock is
// recomputed last, so a write to the lock register takes effect at once.
bool regset_write(const RegisterSet& set, ExtFile file, uint8_t index, uint8_t value) {
    int slot = regset_find(set, file, index);
    if (slot < 0) return false;
    if (regset_guarded(set, slot)) return true;
    uint8_t writable = set.registers[slot].writable;
    set.values[slot] = static_cast<uint8_t>((set.values[slot] & ~writable) | (value & writable));
    regset_update_lock(set);
    return true;
}

// Keeps a single pair: a later call replaces the set and ports. The index starts at 0.
void chip_ports_map(uint16_t index_port, const RegisterSet* set) {
    chip_port.set = set;
    chip_port.index_port = index_port;
    chip_port.index = 0;
    ports_map(index_port, static_cast<uint16_t>(index_port + 1), chip_port_read, chip_port_write);
}

// Reads the stored lock state, not the value written (the Cirrus identification kind reads 1 or
// 0).
bool lock_read(const LockRegister& lock, VgaIndexed file, uint8_t index, uint8_t& value) {
    if (file != lock.file || index != lock.index) return false;
    value = *lock.unlocked ? lock.reads_unlocked : lock.reads_locked;
    return true;
}

// Every value but `key` locks.
bool lock_write(const LockRegister& lock, VgaIndexed file, uint8_t index, uint8_t value) {
    if (file != lock.file || index != lock.index) return false;
    *lock.unlocked = value == lock.key;
    return true;
}

// Example (bits 3, 64 KB, value 0x5A): write bank 0x5A & 7 = 2 (128 KB); read bank (0x5A >> 3) & 7
// = 3 (192 KB). Bits above 2×`bits` are ignored.
void window_from_fields(uint8_t value, int bits, uint32_t unit, uint32_t& read_base, uint32_t& write_base) {
    uint32_t mask = (1u << bits) - 1;
    write_base = (value & mask) * unit;
    read_base = ((value >> bits) & mask) * unit;
}
