// Opens SDL2 with dlopen and looks up each function the window and the
// sound call.  The library stays open until the process ends.
#include "sdl_library.h"

#include <dlfcn.h>

#include <string>

#include "../machine_state.h"
#include "../message.h"

namespace {

constexpr SdlState& sdl = the_machine.frontend.sdl;

// Looks up every function; false with the first one missing named in `why`.
bool sdl_resolve(void* handle, std::string& why) {
#define SDL_LIBRARY_RESOLVE(name)                                                                       \
    sdl.functions->name = reinterpret_cast<decltype(sdl.functions->name)>(dlsym(handle, "SDL_" #name)); \
    if (!sdl.functions->name) {                                                                         \
        why = "it has no SDL_" #name "; SDL 2.0.12 or later is needed";                                 \
        return false;                                                                                   \
    }
    SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_RESOLVE)
#undef SDL_LIBRARY_RESOLVE
    return true;
}

bool sdl_open(const std::string& name, std::string& why) {
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        why = error ? error : name + ": cannot be opened";
        return false;
    }
    if (sdl_resolve(handle, why)) return true;
    why = name + ": " + why;
    dlclose(handle);
    return false;
}

}  // namespace

const SdlLibrary* sdl_library() {
    if (sdl.load == SdlLoad::untried) {
        std::string why;
        sdl.functions = std::make_unique<SdlLibrary>();
        sdl.load = sdl_open(the_machine.config.sdl_library, why) ? SdlLoad::open : SdlLoad::missing;
        if (sdl.load == SdlLoad::missing)
            message_line(
                "no SDL2 (%s); install SDL2 (the libsdl2-2.0-0 package on Debian and Ubuntu) "
                "for a window and sound",
                why.c_str());
    }
    return sdl.load == SdlLoad::open ? sdl.functions.get() : nullptr;
}

namespace {

// ALSA's error handler type: file, line, function, error number, format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

void alsa_error_ignored(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void sdl_quiet_audio_errors() {
    // The same library SDL opens later: ALSA keeps one handler per process.
    // It stays open, as SDL's does.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    auto set_handler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler) set_handler(alsa_error_ignored);
}
