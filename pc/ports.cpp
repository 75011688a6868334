/*
 * Sends every port access to the device mapped behind that port, looked up in an owner table
 * indexed by port number. Reads and writes that reach no device, or a device without the right
 * callback, go to the trace instead. Reads also feed a polling detector: once a program keeps
 * reading one value from one port, the clock may jump ahead. Each access counts one bus cycle,
 * taken before a read reaches its device and after a write has reached it.
 */
#include "ports.h"

#include "clock.h"
#include "machine_state.h"
#include "message.h"
#include "pc.h"
#include "trace.h"

namespace {

// The bus's state lives in the machine record.
constexpr PortBus& bus = the_machine.ports;

// Polling detection: the same value read again and again from one port.
constexpr int PORTS_POLL_THRESHOLD = 3;

// A run counts identical reads in a row at one port: 1, 2, 3; on the third, and every read after
// it, the clock waits until whichever comes first, the device's next change or the clock's next
// event.
void ports_note_poll(uint16_t port, uint8_t value, const PortDevice& device) {
    if (port == bus.poll_port && value == bus.poll_value) {
        ++bus.poll_repeats;
    } else {
        bus.poll_port = port;
        bus.poll_value = value;
        bus.poll_repeats = 1;
    }
    if (bus.poll_repeats < PORTS_POLL_THRESHOLD || !device.next_change) return;
    uint64_t change = device.next_change(port);
    if (change == CLOCK_NEVER) return;
    uint64_t event = clock_next_event();
    clock_wait_until(change < event ? change : event);
}

void ports_write(uint16_t port, uint8_t value) {
    // A write ends any polling run, since it can change what the port reads next.
    bus.poll_repeats = 0;
    uint8_t owner = bus.owner[port];
    if (owner != 0 && bus.devices[owner - 1].writer) bus.devices[owner - 1].writer(port, value);
    else trace_port(TraceAccess::write, port, value);
    clock_bus_cycle();
}

}  // namespace

void ports_init() { bus = PortBus{}; }

void ports_map(uint16_t first, uint16_t last, PortReader reader, PortWriter writer, PortNextChange next_change) {
    if (bus.device_count >= PORTS_MAX_DEVICES)
        message_fatal("port table full: more than %d devices mapped on the port bus", PORTS_MAX_DEVICES);
    bus.devices[bus.device_count] = {reader, writer, next_change};
    ++bus.device_count;
    // The owner entry is the device index plus one, so 0 stays "unmapped"; the 32-bit counter lets
    // last = 0xFFFF end the loop instead of wrapping.
    for (uint32_t p = first; p <= last; ++p) bus.owner[p] = static_cast<uint8_t>(bus.device_count);
}

uint8_t port_in(uint16_t port) {
    TraceCaller caller(__builtin_return_address(0));
    clock_bus_cycle();
    uint8_t owner = bus.owner[port];
    if (owner == 0 || !bus.devices[owner - 1].reader) {
        // An unanswered read also ends any polling run.
        bus.poll_repeats = 0;
        trace_port(TraceAccess::read, port, 0xFF);
        return 0xFF;
    }
    const PortDevice& device = bus.devices[owner - 1];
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
    // Low byte to `port`, high byte to `port + 1`, each a separate write with its own bus cycle;
    // the cast wraps 0xFFFF + 1 to 0.
    ports_write(port, static_cast<uint8_t>(value & 0xFF));
    ports_write(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}
