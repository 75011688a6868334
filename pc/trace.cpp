/*
 * Writes one line to the trace file for each distinct unanswered port access, register access or
 * BIOS call, together with the code that made it. TraceCaller records that code's return address
 * for as long as the call lasts. The address is resolved through dladdr to a file name and offset,
 * with a demangled symbol name when one exists. Every entry point returns at once while no file is
 * open.
 */
#include "trace.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine_state.h"

namespace {

// The trace's state lives in the machine record.
constexpr TraceLog& trace_log = the_machine.trace;

std::string trace_demangled(const char* symbol) {
    int status = 0;
    // The demangler returns a malloc'd buffer and a status of 0 on success; otherwise the raw
    // symbol is kept, as for a plain C name.
    char* name = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : symbol;
    std::free(name);
    return result;
}

// "program+0x1a2b" (the call's offset in the executable or library, as
// addr2line takes it), with the function's name when its symbol is exported.
std::string trace_caller_name(const void* return_address) {
    if (!return_address) return "unknown";
    // The call instruction lies just before the address it returns to.
    const char* call = static_cast<const char*>(return_address) - 1;
    Dl_info info{};
    // dladdr returns 0 for an address that lies in no loaded object.
    if (!dladdr(call, &info) || !info.dli_fname) return "unknown";
    const char* slash = std::strrchr(info.dli_fname, '/');
    char offset[32];
    // The offset is measured from the object's load base, so a call at base + 0x1a2b prints
    // "+0x1a2b" wherever the object was loaded.
    std::snprintf(offset, sizeof offset, "+0x%zx",
                  static_cast<size_t>(call - static_cast<const char*>(info.dli_fbase)));
    std::string name = std::string(slash ? slash + 1 : info.dli_fname) + offset;
    if (info.dli_sname) name += " (" + trace_demangled(info.dli_sname) + ")";
    return name;
}

// Writes `what` with the caller once per distinct pair.
void trace_line(const std::string& what) {
    if (!trace_log.file) return;
    char address[32];
    std::snprintf(address, sizeof address, "@%p", trace_log.caller);
    // The key joins the line with the caller's address: the same access from two call sites writes
    // two lines, and a repeat from the same site writes none.
    if (!trace_log.seen.insert(what + address).second) return;
    std::fprintf(trace_log.file, "%s, caller %s\n", what.c_str(), trace_caller_name(trace_log.caller).c_str());
    // Flushed after each line, so the file holds it even if the process then ends without
    // trace_close.
    std::fflush(trace_log.file);
}

const char* trace_direction(TraceAccess access) { return access == TraceAccess::read ? "in " : "out"; }
const char* trace_arrow(TraceAccess access) { return access == TraceAccess::read ? "->" : "<-"; }

}  // namespace

bool trace_open(const std::string& path, std::string& error) {
    // Opening a new trace clears the set of lines already seen, and an empty path leaves tracing
    // off.
    trace_close();
    if (path.empty()) return true;
    trace_log.file = std::fopen(path.c_str(), "w");
    if (trace_log.file) return true;
    error = "DOSPC_TRACE: cannot write \"" + path + "\": " + std::strerror(errno);
    return false;
}

void trace_close() {
    if (trace_log.file) std::fclose(trace_log.file);
    trace_log = TraceLog{};
}

// The constructor saves the outer caller and the destructor puts it back, so nested calls unwind
// in stack order.
TraceCaller::TraceCaller(const void* return_address) : outer_(trace_log.caller) { trace_log.caller = return_address; }

TraceCaller::~TraceCaller() { trace_log.caller = outer_; }

void trace_port(TraceAccess access, uint16_t port, uint8_t value) {
    if (!trace_log.file) return;
    char what[64];
    std::snprintf(what, sizeof what, "%s port 0x%04X %s 0x%02X", trace_direction(access), port, trace_arrow(access),
                  value);
    trace_line(what);
}

void trace_register(TraceAccess access, const char* file, uint8_t index, uint8_t value) {
    if (!trace_log.file) return;
    char what[96];
    std::snprintf(what, sizeof what, "%s %s 0x%02X %s 0x%02X", trace_direction(access), file, index,
                  trace_arrow(access), value);
    trace_line(what);
}

void trace_bios_call(uint8_t interrupt, const BiosRegs& regs) {
    if (!trace_log.file) return;
    char what[96];
    std::snprintf(what, sizeof what, "int %02Xh AX=%04X BX=%04X CX=%04X DX=%04X", interrupt, regs.ax, regs.bx, regs.cx,
                  regs.dx);
    trace_line(what);
}
