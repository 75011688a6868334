// The port bus: 64K 8-bit I/O ports.  Unmapped ports read 0xFF and ignore
// writes, as on an ISA bus with nothing behind the address.
#pragma once

#include <cstdint>

typedef uint8_t (*PortReader)(uint16_t port);
typedef void (*PortWriter)(uint16_t port, uint8_t value);
// When the value read at `port` may next change (clock time), or CLOCK_NEVER
// when nothing but a write can change it.  A program that keeps reading the
// same value from such a port is polling: the bus lets the clock jump there.
typedef uint64_t (*PortNextChange)(uint16_t port);

struct PortDevice {
    PortReader reader;
    PortWriter writer;
    PortNextChange next_change;
};

constexpr int PORTS_MAX_DEVICES = 64;

// The bus's state: who answers each port, and the polling detector.
struct PortBus {
    PortDevice devices[PORTS_MAX_DEVICES] = {};
    int device_count = 0;
    uint8_t owner[0x10000] = {};  // device index + 1; 0 = nothing on the bus
    uint16_t poll_port = 0;       // the same value read again and again from one port
    uint8_t poll_value = 0;
    int poll_repeats = 0;
};

void ports_init();
// Puts a device behind ports first..last (a later mapping of a port wins).
// The bus holds a fixed number of devices; one too many stops the program
// with a message naming the port table.
void ports_map(uint16_t first, uint16_t last, PortReader reader, PortWriter writer,
               PortNextChange next_change = nullptr);
