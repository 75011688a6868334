// How a program run ends from inside the machine: dos_exit, a break and a
// headless wait for a key that can never come throw it; the runner (or a
// test) catches it.
#pragma once

struct ProgramExit {
    int status;
};
