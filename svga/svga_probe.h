// The probing tools of adapter detection.
#pragma once

#include <cstdint>

#include "svga/svga.h"

// Writes `mask` to register `index` (index port `port`, data port
// `port` + 1) and reads it back with all bits of `mask` set; then writes 0
// and reads them all clear.  The register's old value is written back
// either way; a failed first read-back skips the second write.
bool svga_probe_register_bits(uint16_t port, uint8_t index, uint8_t mask);
// The same on a plain port, written and read at one address.
bool svga_probe_port_bits(uint16_t port, uint8_t mask);
// True when the routine's banks 0 and 1 show different bytes at B800:0000
// (checked with two pattern pairs); the bytes there are put back and
// bank 0 is left selected.
bool svga_probe_banks(SvgaBankRoutine routine);
