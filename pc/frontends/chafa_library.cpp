/*
 * Loads chafa with dlopen and fills a ChafaLibrary with each function that CHAFA_LIBRARY_FUNCTIONS
 * lists, looked up by its C name; a missing one closes the library and clears every pointer.
 */
#include "chafa_library.h"

#include <dlfcn.h>

bool chafa_library_open(const std::string& name, ChafaLibrary& library, std::string& why) {
    // Cleared first, so a failed open leaves no pointer from an earlier library.
    library = ChafaLibrary{};
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        why = error ? error : name + ": cannot be opened";
        return false;
    }
    // g_string_free comes from GLib, which the library itself loads.
#define CHAFA_LIBRARY_RESOLVE(member, symbol, type)                          \
    library.member = reinterpret_cast<type>(dlsym(handle, symbol));          \
    if (!library.member) {                                                   \
        why = name + ": it has no " symbol "; chafa 1.8 or later is needed"; \
        dlclose(handle);                                                     \
        library = ChafaLibrary{};                                            \
        return false;                                                        \
    }
    // One lookup per listed function, in list order; the first missing ends the open.
    CHAFA_LIBRARY_FUNCTIONS(CHAFA_LIBRARY_RESOLVE)
#undef CHAFA_LIBRARY_RESOLVE
    library.handle = handle;
    return true;
}
