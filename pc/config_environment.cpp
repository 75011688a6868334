// Every DOSPC_* variable is read and checked here and nowhere else.
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "config.h"
#include "config_parse.h"

// Starts from the defaults and applies each DOSPC_* variable in turn; the first bad value sets
// `error` and returns false, leaving `config` filled only up to that point.
bool config_from_environment(MachineConfig& config, std::string& error) {
    config = MachineConfig{};
    bool has_display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    has_display = has_display || (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
    // An empty DISPLAY or WAYLAND_DISPLAY counts as unset; with neither, a terminal on stdout
    // gives terminal mode, else headless, and DOSPC_DISPLAY below can override the guess.
    config.display = has_display ? Display::window : isatty(STDOUT_FILENO) ? Display::terminal : Display::headless;
    if (const char* v = std::getenv("DOSPC_DISPLAY")) {
        std::string s(v);
        if (s == "window") config.display = Display::window;
        else if (s == "terminal") config.display = Display::terminal;
        else if (s == "headless") config.display = Display::headless;
        else {
            error = "DOSPC_DISPLAY: \"" + s + "\" is not a display; it takes window, terminal or headless";
            return false;
        }
    }
    // config_parse_adapter resets the AdapterConfig on every call, so a DOSPC_ADAPTER value
    // replaces this VESA BIOS with 2048 KB rather than adding to it.
    if (!config_parse_adapter("vesa:2048", config.adapter, error)) return false;
    if (const char* v = std::getenv("DOSPC_ADAPTER"))
        if (!config_parse_adapter(v, config.adapter, error)) return false;
    if (const char* v = std::getenv("DOSPC_KEYS"))
        if (!config_parse_keys(v, config.keys, error)) return false;
    if (const char* v = std::getenv("DOSPC_SNAPSHOTS")) config.snapshots = v;
    if (const char* v = std::getenv("DOSPC_SCREENSHOTS")) config.screenshots = v;
    if (const char* v = std::getenv("DOSPC_TRACE")) config.trace = v;
    // The sound default follows the display chosen above: off only when headless.
    config.sound = config.display == Display::headless ? "off" : "on";
    if (const char* v = std::getenv("DOSPC_SOUND")) {
        std::string s(v);
        // Needs at least one character before a case-insensitive ".wav": "a.WAV" passes, while
        // ".wav" alone is refused.
        bool wav = s.size() > 4 && strcasecmp(s.c_str() + s.size() - 4, ".wav") == 0;
        if (s != "on" && s != "off" && !wav) {
            error = "DOSPC_SOUND: \"" + s + "\" is not a sound setting; it takes on, off or a file name ending in .wav";
            return false;
        }
        config.sound = s;
    }
    if (const char* v = std::getenv("DOSPC_TEXT_ROWS")) {
        std::string s(v);
        // Only these exact strings pass, so atoi only ever sees them; " 43" or "25 " are refused.
        if (s == "25" || s == "43" || s == "50") config.text_rows = std::atoi(v);
        else {
            error = "DOSPC_TEXT_ROWS: \"" + s + "\" is not a text screen; it takes 25, 43 or 50";
            return false;
        }
    }
    if (const char* v = std::getenv("DOSPC_FM")) {
        std::string s(v);
        if (s == "yes") config.fm = true;
        else if (s == "no") config.fm = false;
        else {
            error = "DOSPC_FM: \"" + s + "\" is not a choice; it takes yes or no";
            return false;
        }
    }
    if (const char* v = std::getenv("DOSPC_MEMORY_KB")) {
        uint32_t kb = 0;
        // More than nine digits or any non-digit fails in config_parse_unsigned, and 0 is refused
        // here.
        if (!config_parse_unsigned(v, kb) || kb == 0) {
            error = std::string("DOSPC_MEMORY_KB: \"") + v + "\" is not a size; it takes a whole number of KB above 0";
            return false;
        }
        config.memory_kb = kb;
    }
    // Set but empty leaves the default library in place.
    if (const char* v = std::getenv("DOSPC_SDL_LIBRARY"); v && *v) config.sdl_library = v;
    if (const char* v = std::getenv("DOSPC_CHAFA_LIBRARY"); v && *v) config.chafa_library = v;
    if (const char* v = std::getenv("DOSPC_TERMINAL_GRAPHICS")) {
        static const struct {
            const char* name;
            TerminalGraphics kind;
        } KINDS[] = {
            {"auto", TerminalGraphics::automatic},  {"kitty", TerminalGraphics::kitty},
            {"sixel", TerminalGraphics::sixel},     {"iterm2", TerminalGraphics::iterm2},
            {"symbols", TerminalGraphics::symbols}, {"halfblocks", TerminalGraphics::half_blocks},
        };
        bool known = false;
        // Exact, case-sensitive match against the table; "auto" maps to automatic and "halfblocks"
        // to half_blocks.
        for (const auto& k : KINDS)
            if (std::string(v) == k.name) {
                config.terminal_graphics = k.kind;
                known = true;
            }
        if (!known) {
            error = std::string("DOSPC_TERMINAL_GRAPHICS: \"") + v +
                    "\" is not a kind of terminal graphics; it takes auto, kitty, sixel, iterm2, symbols or halfblocks";
            return false;
        }
    }
    return true;
}
