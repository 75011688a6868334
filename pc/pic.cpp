// The interrupt side of the machine: the vector table of native handlers,
// the processor's interrupt flag and the interrupt controller's IRQ0 line.
//
// A raised IRQ0 sets the line's request bit, which waits in the controller
// until the interrupt flag is set, the line is unmasked and no IRQ0 is in
// service; pic.delivering it clears the request and puts the line in service
// until the program writes a non-specific end-of-interrupt (0x20) to port
// 0x20.  As on the 8259, the request is one bit: timer ticks that fall while
// one already waits are lost, not queued.
#include <cstdint>

#include "clock.h"
#include "machine.h"
#include "machine_state.h"
#include "pc.h"
#include "ports.h"

namespace {

constexpr uint8_t PIC_NONSPECIFIC_EOI = 0x20;

// The interrupt side's state lives in the machine record.
constexpr InterruptState& pic = the_machine.interrupts;

uint8_t pic_read(uint16_t port) { return port == PORT_PIC_MASK ? pic.mask : 0; }

void pic_write(uint16_t port, uint8_t value) {
    if (port == PORT_PIC_MASK) {
        pic.mask = value;
    } else if (value == PIC_NONSPECIFIC_EOI) {
        pic.irq0_in_service = false;
    }
}

}  // namespace

void interrupts_init() {
    pic = InterruptState{};
    ports_map(PORT_PIC_COMMAND, PORT_PIC_MASK, pic_read, pic_write);
    clock_on_deliver(interrupts_service);
}

void interrupts_raise_irq0() { pic.irq0_requested = true; }

uint64_t interrupts_delivered() { return pic.irq0_delivered; }

void interrupts_service() {
    while (pic.interrupt_flag && !pic.delivering && pic.irq0_requested && !pic.irq0_in_service && !(pic.mask & 1)) {
        pic.irq0_requested = false;
        pic.irq0_in_service = true;
        ++pic.irq0_delivered;
        InterruptHandler handler = pic.vectors[INT_TIMER];
        if (!handler) {
            pic.irq0_in_service = false;
            continue;
        }
        pic.delivering = true;
        pic.interrupt_flag = false;
        struct Restore {
            ~Restore() {
                pic.delivering = false;
                pic.interrupt_flag = true;
            }
        } restore;
        handler();
    }
}

InterruptHandler int_get_vector(uint8_t number) { return pic.vectors[number]; }
void int_set_vector(uint8_t number, InterruptHandler handler) { pic.vectors[number] = handler; }
void int_disable() { pic.interrupt_flag = false; }
bool int_enabled() { return pic.interrupt_flag; }

void int_enable() {
    pic.interrupt_flag = true;
    interrupts_service();
}

void int_call(InterruptHandler handler) {
    if (!handler) return;
    bool saved = pic.interrupt_flag;
    pic.interrupt_flag = false;
    handler();
    pic.interrupt_flag = saved;
}
