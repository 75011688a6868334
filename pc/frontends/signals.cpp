// Signals.  Whatever signal ends the process, the terminal is put back
// first and the signal is raised again, so that the exit status tells what
// ended it.  INT, TERM and HUP are a break: the program's break handler
// runs at its next call to the machine; a program that makes none within
// BREAK_GRACE_NS is ended as an unhandled break would end it (130), and a
// second such signal ends it at once.  A stop (TSTP) gives the terminal back
// to the shell; a continue takes it again and draws the screen anew.
//
// Everything that runs in a handler is async-signal-safe: tcsetattr and
// write() of the saved settings and the reset sequences, sigaction, raise,
// timer_settime, _exit.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "../machine.h"
#include "../machine_state.h"
#include "../message.h"
#include "../signal_exit.h"
#include "frontends.h"

namespace {

constexpr int BREAK_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
// Every other catchable signal whose default action ends the process.
constexpr int FATAL_SIGNALS[] = {SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
                                 SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
                                 SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
constexpr long BREAK_GRACE_NS = 150'000'000;
constexpr int BREAK_EXIT_STATUS = 130;

// The handlers' state lives in the machine record, which they reach as the
// one object of static storage that it is; its break timer fires once
// BREAK_GRACE_NS after a break signal.
constexpr SignalState& signals = the_machine.frontend.signals;

void set_handler(int signal_number, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void set_default(int signal_number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// Raises the signal with its default action and nothing blocking it: a
// signal that ends the process ends it here, a stop stops it here.
void raise_by_default(int signal_number) {
    set_default(signal_number);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal_number);
}

[[noreturn]] void die_by(int signal_number) {
    tty_restore_from_signal();
    signal_exit_run();
    raise_by_default(signal_number);
    _exit(128 + signal_number);
}

void on_fatal_signal(int, siginfo_t*, void*);

// The break's grace is over: a program that has not taken the break by now
// is stuck in work of its own and is ended; one that took it may be given
// another break.
void on_break_grace_over() {
    if (!keyboard_break_pending()) {
        signals.break_signals = 0;
        return;
    }
    tty_restore_from_signal();
    signal_exit_run();
    _exit(BREAK_EXIT_STATUS);
}

void arm_break_timer() {
    if (!signals.break_timer_made) return;
    struct itimerspec once {};
    once.it_value.tv_nsec = BREAK_GRACE_NS;
    timer_settime(signals.break_timer, 0, &once, nullptr);
}

void on_break_signal(int signal_number, siginfo_t*, void*) {
    int saved_errno = errno;
    signals.break_signals = signals.break_signals + 1;
    if (signals.break_signals > 1) die_by(signal_number);
    keyboard_break();
    arm_break_timer();
    errno = saved_errno;
}

void on_fatal_signal(int signal_number, siginfo_t* info, void*) {
    int saved_errno = errno;
    if (signal_number == SIGALRM && info && info->si_code == SI_TIMER) on_break_grace_over();
    else die_by(signal_number);
    errno = saved_errno;
}

void on_stop_signal(int signal_number, siginfo_t*, void*) {
    int saved_errno = errno;
    tty_suspend_from_signal();
    raise_by_default(signal_number);
    // Continued.
    set_handler(signal_number, on_stop_signal);
    errno = saved_errno;
}

void on_continue_signal(int, siginfo_t*, void*) {
    int saved_errno = errno;
    tty_continued_from_signal();
    errno = saved_errno;
}

// Only signals left at their default are taken over: one that whoever
// started the program ignores (nohup) stays ignored, and one that a tool
// in the process handles (a profiler's SIGPROF, a sanitizer's SIGSEGV)
// stays with it.
bool taken_over(int signal_number, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) return false;
    if (current.sa_flags & SA_SIGINFO) return current.sa_sigaction == handler;
    return current.sa_handler == SIG_DFL;
}

void catch_signal(int signal_number, void (*handler)(int, siginfo_t*, void*)) {
    if (taken_over(signal_number, handler)) set_handler(signal_number, handler);
}

void make_break_timer() {
    if (signals.break_timer_made) return;
    struct sigevent event {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    signals.break_timer_made = timer_create(CLOCK_MONOTONIC, &event, &signals.break_timer) == 0;
}

}  // namespace

void frontend_catch_signals() {
    signals.break_signals = 0;
    make_break_timer();
    for (int s : BREAK_SIGNALS) catch_signal(s, on_break_signal);
    for (int s : FATAL_SIGNALS) catch_signal(s, on_fatal_signal);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) catch_signal(s, on_fatal_signal);
    catch_signal(SIGTSTP, on_stop_signal);
    catch_signal(SIGCONT, on_continue_signal);
}
