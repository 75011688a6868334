// The machine's one virtual clock, in nanoseconds since boot.
//
// Port accesses cost a bus cycle; waits (polling a port whose value will not
// change for a while, a pause, waiting for a key) are wait points.  Headless,
// a wait jumps straight to the next event; in window and terminal mode the
// clock is paced to wall time at the wait points.
#pragma once

#include <chrono>
#include <cstdint>

constexpr uint64_t CLOCK_NEVER = UINT64_MAX;
constexpr uint64_t CLOCK_BUS_CYCLE_NS = 1000;

// A source of timed events: `next` says when its next event is due
// (CLOCK_NEVER for none), `fire` carries it out once the clock reaches it.
typedef uint64_t (*ClockNext)();
typedef void (*ClockFire)();

// What the pieces above the clock want done at its moments (see below).
typedef void (*ClockHook)();

struct ClockSource {
    ClockNext next;
    ClockFire fire;
};

constexpr int CLOCK_MAX_SOURCES = 16;

// The clock's state: the time, its sources of events, and the hooks.
struct ClockState {
    ClockSource sources[CLOCK_MAX_SOURCES] = {};
    int source_count = 0;
    uint64_t ns = 0;
    bool paced = false;
    std::chrono::steady_clock::time_point wall_start{};
    uint32_t catch_up_counter = 0;
    ClockHook deliver = nullptr;
    ClockHook check_break = nullptr;
    ClockHook check_break_at_access = nullptr;
    ClockHook poll_input = nullptr;
};

void clock_init(bool paced);

// What the pieces above the clock want done at its moments.  The clock is the
// ground floor: it calls up only through these, each registered by the piece
// that owns it (a null hook does nothing).
// After each event and bus cycle: deliver the interrupts that are due (the
// interrupt controller).
void clock_on_deliver(ClockHook deliver);
// At each wait point: act on a requested break (the keyboard).
void clock_on_check_break(ClockHook check_break);
// At each port and video memory access: act on a break when a program may be
// interrupted there (the keyboard).
void clock_on_check_break_at_access(ClockHook check_break);
// At each paced wait step and key poll: pump input (the frontend).
void clock_on_poll_input(ClockHook poll_input);
void clock_poll_input();
void clock_check_break();
void clock_check_break_at_access();
uint64_t clock_now();
bool clock_paced();
// The clock holds a fixed number of sources; one too many stops the program
// with a message naming the clock's source table.
void clock_add_source(ClockNext next, ClockFire fire);
uint64_t clock_next_event();

// Moves the clock forward by `ns`, carrying out the events on the way and
// delivering interrupts between them.
void clock_advance(uint64_t ns);
// A wait point: moves the clock to `target` (see above).
void clock_wait_until(uint64_t target);
// The cost of one port access.
void clock_bus_cycle();
// In paced mode, lets virtual time catch up with wall time when the program
// has been busy, so timer interrupts keep their real rate.
void clock_catch_up();

// The host gives up the processor for `ns` (frontends/host_sleep.cpp; in a
// browser the page has its turn meanwhile).
void host_sleep_ns(uint64_t ns);
