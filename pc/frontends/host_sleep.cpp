// The paced clock's sleep on Linux.
#include <chrono>
#include <thread>

#include "../clock.h"

void host_sleep_ns(uint64_t ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); }
