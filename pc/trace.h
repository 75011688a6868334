// The trace of what the stand-in PC does not implement (DOSPC_TRACE): one
// line per distinct access to a port or register that nothing answers and
// per BIOS call that nothing knows, with the code that made it.  The tool
// for fidelity work: run a program with a trace and see what it asked of
// hardware the machine does not have.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "pc.h"

// The trace's state: the open file, the lines already written and the
// caller being served.
struct TraceLog {
    FILE* file = nullptr;
    std::unordered_set<std::string> seen;  // each line's access and caller address
    const void* caller = nullptr;          // return address of the surface call being served
};

// Starts a new trace in `path` (emptied), or none for an empty path; false
// with a one-line error when the file cannot be written.
bool trace_open(const std::string& path, std::string& error);
void trace_close();

// Names the code that called into the machine for as long as it lives: the
// surface functions (port access, BIOS calls) set it to their return
// address, and a trace line names it as the caller.  Nested calls (an
// interrupt handler's port access) name their own and restore the outer one.
class TraceCaller {
  public:
    explicit TraceCaller(const void* return_address);
    ~TraceCaller();
    TraceCaller(const TraceCaller&) = delete;
    TraceCaller& operator=(const TraceCaller&) = delete;

  private:
    const void* outer_;
};

enum class TraceAccess : uint8_t { read, write };

// A port nothing answers at: the value read (0xFF on the bus) or written.
void trace_port(TraceAccess access, uint16_t port, uint8_t value);
// An index of an indexed register file (`file` names it, e.g. "sequencer")
// that neither the card nor a chipset layer implements.
void trace_register(TraceAccess access, const char* file, uint8_t index, uint8_t value);
// A software interrupt function nothing knows, with the registers it came with.
void trace_bios_call(uint8_t interrupt, const BiosRegs& regs);
