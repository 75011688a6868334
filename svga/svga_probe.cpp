// The tools detection probes chipsets with: do register bits hold what is
// written to them, and do two banks show different memory.
#include "svga/svga_probe.h"

#include "svga/svga_internal.h"

namespace {

constexpr int16_t NO_INDEX = -1;
constexpr uint16_t PROBE_SEGMENT = MEM_TEXT_SEGMENT;  // text mode is still on screen

// A register behind an index port, or a plain port when index is NO_INDEX.
uint8_t probe_read(uint16_t port, int16_t index) {
    if (index == NO_INDEX) return port_in(port);
    return svga_reg_read(port, static_cast<uint8_t>(index));
}

void probe_write(uint16_t port, int16_t index, uint8_t value) {
    if (index == NO_INDEX) port_out(port, value);
    else svga_reg_write(port, static_cast<uint8_t>(index), value);
}

bool probe_bits(uint16_t port, int16_t index, uint8_t mask) {
    uint8_t old = probe_read(port, index);
    probe_write(port, index, mask);
    bool holds = (probe_read(port, index) & mask) == mask;
    if (holds) {
        probe_write(port, index, 0);
        holds = (probe_read(port, index) & mask) == 0;
    }
    probe_write(port, index, old);
    return holds;
}

// Puts `value` at B800:0000 in `bank` and returns the byte it replaces.
uint8_t probe_exchange(SvgaBankRoutine routine, uint16_t bank, uint8_t value) {
    routine(bank);
    uint8_t old = mem_read8(PROBE_SEGMENT, 0);
    mem_write8(PROBE_SEGMENT, 0, value);
    return old;
}

bool probe_bank_pair(SvgaBankRoutine routine, uint8_t in_bank1, uint8_t in_bank0) {
    uint8_t old1 = probe_exchange(routine, 1, in_bank1);
    uint8_t old0 = probe_exchange(routine, 0, in_bank0);
    routine(1);
    bool same1 = mem_read8(PROBE_SEGMENT, 0) == in_bank1;
    routine(0);
    bool same0 = mem_read8(PROBE_SEGMENT, 0) == in_bank0;
    probe_exchange(routine, 0, old0);
    probe_exchange(routine, 1, old1);
    routine(0);
    return same1 && same0;
}

}  // namespace

bool svga_probe_register_bits(uint16_t port, uint8_t index, uint8_t mask) { return probe_bits(port, index, mask); }

bool svga_probe_port_bits(uint16_t port, uint8_t mask) { return probe_bits(port, NO_INDEX, mask); }

bool svga_probe_banks(SvgaBankRoutine routine) {
    return probe_bank_pair(routine, 0x34, 0x12) && probe_bank_pair(routine, 0x21, 0x43);
}
