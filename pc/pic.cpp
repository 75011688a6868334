// The interrupt side of the machine: the vector table of native handlers,
// the processor's interrupt flag and the interrupt controller's IRQ0 line.
//
// A raised IRQ0 sets the line's request bit, which waits in the controller
// until the interrupt flag is set, the line is unmasked and no IRQ0 is in
// service; delivering it clears the request and puts the line in service
// until the program writes a non-specific end-of-interrupt (0x20) to port
// 0x20.  As on the 8259, the request is one bit: timer ticks that fall while
// one already waits are lost, not queued.
#include <cstdint>

#include "clock.h"
#include "machine.h"
#include "pc.h"
#include "ports.h"

namespace {

constexpr uint8_t PIC_NONSPECIFIC_EOI = 0x20;

InterruptHandler vectors[256];
bool interrupt_flag = true;
bool irq0_requested = false;
bool irq0_in_service = false;
uint8_t pic_mask = 0;
bool delivering = false;
uint64_t irq0_delivered = 0;

uint8_t pic_read(uint16_t port) { return port == PORT_PIC_MASK ? pic_mask : 0; }

void pic_write(uint16_t port, uint8_t value) {
    if (port == PORT_PIC_MASK) {
        pic_mask = value;
    } else if (value == PIC_NONSPECIFIC_EOI) {
        irq0_in_service = false;
    }
}

}  // namespace

void interrupts_init() {
    for (auto& v : vectors) v = nullptr;
    interrupt_flag = true;
    irq0_requested = false;
    irq0_in_service = false;
    pic_mask = 0;
    delivering = false;
    irq0_delivered = 0;
    ports_map(PORT_PIC_COMMAND, PORT_PIC_MASK, pic_read, pic_write);
    clock_on_deliver(interrupts_service);
}

void interrupts_raise_irq0() { irq0_requested = true; }

uint64_t interrupts_delivered() { return irq0_delivered; }

void interrupts_service() {
    while (interrupt_flag && !delivering && irq0_requested && !irq0_in_service && !(pic_mask & 1)) {
        irq0_requested = false;
        irq0_in_service = true;
        ++irq0_delivered;
        InterruptHandler handler = vectors[INT_TIMER];
        if (!handler) {
            irq0_in_service = false;
            continue;
        }
        delivering = true;
        interrupt_flag = false;
        struct Restore {
            ~Restore() {
                delivering = false;
                interrupt_flag = true;
            }
        } restore;
        handler();
    }
}

InterruptHandler int_get_vector(uint8_t number) { return vectors[number]; }
void int_set_vector(uint8_t number, InterruptHandler handler) { vectors[number] = handler; }
void int_disable() { interrupt_flag = false; }
bool int_enabled() { return interrupt_flag; }

void int_enable() {
    interrupt_flag = true;
    interrupts_service();
}

void int_call(InterruptHandler handler) {
    if (!handler) return;
    bool saved = interrupt_flag;
    interrupt_flag = false;
    handler();
    interrupt_flag = saved;
}
