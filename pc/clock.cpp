#include "clock.h"

#include <chrono>

#include "machine_state.h"
#include "message.h"

namespace {

// The clock's state lives in the machine record.
constexpr ClockState& clock_state = the_machine.clock;

void clock_deliver_interrupts() {
    if (clock_state.deliver) clock_state.deliver();
}

// Paced mode: virtual time runs ahead of wall time never more than this.
constexpr uint64_t CLOCK_PACE_SLACK_NS = 1'000'000;

uint64_t clock_wall_ns() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - clock_state.wall_start)
            .count());
}

void clock_sleep_to_wall(uint64_t target) {
    uint64_t wall = clock_wall_ns();
    if (target > wall + CLOCK_PACE_SLACK_NS / 4) host_sleep_ns(target - wall);
}

// Carries out every event due at or before `target`, in time order, moving
// the clock to each; then sets the clock to `target`.
void clock_run_to(uint64_t target) {
    for (;;) {
        uint64_t due = CLOCK_NEVER;
        int which = -1;
        for (int i = 0; i < clock_state.source_count; ++i) {
            uint64_t t = clock_state.sources[i].next();
            if (t < due) {
                due = t;
                which = i;
            }
        }
        if (which < 0 || due > target) break;
        if (due > clock_state.ns) clock_state.ns = due;
        clock_state.sources[which].fire();
        clock_deliver_interrupts();
    }
    if (target > clock_state.ns) clock_state.ns = target;
    clock_deliver_interrupts();
}

}  // namespace

void clock_init(bool paced) {
    clock_state = ClockState{};
    clock_state.paced = paced;
    clock_state.wall_start = std::chrono::steady_clock::now();
}

void clock_on_deliver(ClockHook deliver) { clock_state.deliver = deliver; }
void clock_on_check_break(ClockHook check_break) { clock_state.check_break = check_break; }
void clock_on_check_break_at_access(ClockHook check_break) { clock_state.check_break_at_access = check_break; }
void clock_on_poll_input(ClockHook poll_input) { clock_state.poll_input = poll_input; }

void clock_poll_input() {
    if (clock_state.poll_input) clock_state.poll_input();
}

void clock_check_break() {
    if (clock_state.check_break) clock_state.check_break();
}

void clock_check_break_at_access() {
    if (clock_state.check_break_at_access) clock_state.check_break_at_access();
}

uint64_t clock_now() { return clock_state.ns; }
bool clock_paced() { return clock_state.paced; }

void clock_add_source(ClockNext next, ClockFire fire) {
    if (clock_state.source_count >= CLOCK_MAX_SOURCES)
        message_fatal("clock source table full: more than %d sources of timed events", CLOCK_MAX_SOURCES);
    clock_state.sources[clock_state.source_count++] = {next, fire};
}

uint64_t clock_next_event() {
    uint64_t due = CLOCK_NEVER;
    for (int i = 0; i < clock_state.source_count; ++i) {
        uint64_t t = clock_state.sources[i].next();
        if (t < due) due = t;
    }
    return due;
}

void clock_advance(uint64_t ns) {
    clock_check_break();
    clock_run_to(clock_state.ns + ns);
}

void clock_bus_cycle() {
    clock_state.ns += CLOCK_BUS_CYCLE_NS;
    // Events are rare next to bus cycles; look for them only when one is due.
    if (clock_next_event() <= clock_state.ns) clock_run_to(clock_state.ns);
    else clock_deliver_interrupts();
    if (clock_state.paced && (++clock_state.catch_up_counter & 0xFF) == 0) clock_catch_up();
    clock_check_break_at_access();
}

void clock_catch_up() {
    if (!clock_state.paced) return;
    uint64_t wall = clock_wall_ns();
    if (wall > clock_state.ns + CLOCK_PACE_SLACK_NS) clock_run_to(wall);
}

void clock_wait_until(uint64_t target) {
    clock_check_break();
    // A wait for a moment already past still carries out what is due (a
    // snapshot due now), or a program waiting on it would wait for ever.
    if (target <= clock_state.ns) {
        clock_run_to(clock_state.ns);
        clock_check_break();
        return;
    }
    if (!clock_state.paced) {
        clock_run_to(target);
        return;
    }
    // Paced: sleep to each event in turn so that interrupts and retraces
    // come at their real times, and let the frontend pump its input.
    while (clock_state.ns < target) {
        uint64_t step = clock_next_event();
        if (step > target) step = target;
        if (step > clock_state.ns + 10'000'000) step = clock_state.ns + 10'000'000;
        clock_sleep_to_wall(step);
        clock_poll_input();
        clock_run_to(step < clock_state.ns ? clock_state.ns : step);
        clock_check_break();
    }
}
