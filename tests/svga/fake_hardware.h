// Stand-ins for the kit's unit tests: a register file that records every
// port access, and banked video memory behind the A000 window.  Both are
// mapped over a booted machine, so the kit's port writes and memory
// accesses land here instead of on the card.
#pragma once

#include <cstdint>
#include <vector>

#include "svga/svga.h"

struct PortAccess {
    bool write;
    uint16_t port;
    uint8_t value;
    bool interrupts;  // the interrupt flag at the time of the access
    bool operator==(const PortAccess&) const = default;
};

constexpr uint16_t FAKE_ATI_PORT = 0x1CE;

// Maps the register file over the VGA's ports (0x3B0-0x3DF), the ATI
// extended registers at FAKE_ATI_PORT, the Chips and Technologies setup
// ports and port 0x80.  Index ports 0x3C4, 0x3CE, 0x3D4, 0x3D6, 0x3DE and
// FAKE_ATI_PORT select a register of their data port (index port + 1).
// Registers that no test defines read 0xFF and ignore writes; port 0x3CC
// reads the miscellaneous output register written at 0x3C2.
void fake_ports_install();
// Defines a register behind an index port, or a plain port (index -1),
// with its value and the bits that keep what is written to them.
void fake_reg(uint16_t port, int16_t index, uint8_t value, uint8_t holds = 0xFF);
uint8_t fake_reg_value(uint16_t port, int16_t index);
std::vector<PortAccess>& fake_port_log();
// Only the writes of the log, as (port, value) pairs.
std::vector<std::pair<uint16_t, uint8_t>> fake_port_writes();

// Maps 2 MB of banked video memory over A0000-BFFFF: the window shows
// memory from the selected bank times `step_kb` KB on.  Installs
// fake_bank_select as the kit's bank routine.
void fake_vram_install(uint16_t step_kb);
void fake_bank_select(uint16_t bank);
std::vector<uint8_t>& fake_vram();
std::vector<uint16_t>& fake_banks_selected();
