#include "ports.h"

#include "clock.h"
#include "message.h"
#include "pc.h"
#include "trace.h"

namespace {

struct PortDevice {
    PortReader reader;
    PortWriter writer;
    PortNextChange next_change;
};

constexpr int PORTS_MAX_DEVICES = 64;
PortDevice port_devices[PORTS_MAX_DEVICES];
int port_device_count = 0;
uint8_t port_owner[0x10000];  // device index + 1; 0 = nothing on the bus

// Polling detection: the same value read again and again from one port.
constexpr int PORTS_POLL_THRESHOLD = 3;
uint16_t poll_port = 0;
uint8_t poll_value = 0;
int poll_repeats = 0;

void ports_note_poll(uint16_t port, uint8_t value, const PortDevice& device) {
    if (port == poll_port && value == poll_value) {
        ++poll_repeats;
    } else {
        poll_port = port;
        poll_value = value;
        poll_repeats = 1;
    }
    if (poll_repeats < PORTS_POLL_THRESHOLD || !device.next_change) return;
    uint64_t change = device.next_change(port);
    if (change == CLOCK_NEVER) return;
    uint64_t event = clock_next_event();
    clock_wait_until(change < event ? change : event);
}

void ports_write(uint16_t port, uint8_t value) {
    poll_repeats = 0;
    uint8_t owner = port_owner[port];
    if (owner != 0 && port_devices[owner - 1].writer) port_devices[owner - 1].writer(port, value);
    else trace_port(TraceAccess::write, port, value);
    clock_bus_cycle();
}

}  // namespace

void ports_init() {
    port_device_count = 0;
    for (auto& owner : port_owner) owner = 0;
    poll_repeats = 0;
}

void ports_map(uint16_t first, uint16_t last, PortReader reader, PortWriter writer,
               PortNextChange next_change) {
    if (port_device_count >= PORTS_MAX_DEVICES)
        message_fatal("port table full: more than %d devices mapped on the port bus", PORTS_MAX_DEVICES);
    port_devices[port_device_count] = {reader, writer, next_change};
    ++port_device_count;
    for (uint32_t p = first; p <= last; ++p) port_owner[p] = static_cast<uint8_t>(port_device_count);
}

uint8_t port_in(uint16_t port) {
    TraceCaller caller(__builtin_return_address(0));
    clock_bus_cycle();
    uint8_t owner = port_owner[port];
    if (owner == 0 || !port_devices[owner - 1].reader) {
        poll_repeats = 0;
        trace_port(TraceAccess::read, port, 0xFF);
        return 0xFF;
    }
    const PortDevice& device = port_devices[owner - 1];
    uint8_t value = device.reader(port);
    ports_note_poll(port, value, device);
    return value;
}

void port_out(uint16_t port, uint8_t value) {
    TraceCaller caller(__builtin_return_address(0));
    ports_write(port, value);
}

void port_out16(uint16_t port, uint16_t value) {
    TraceCaller caller(__builtin_return_address(0));
    ports_write(port, static_cast<uint8_t>(value & 0xFF));
    ports_write(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}
