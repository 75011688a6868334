// The stand-in PC's configuration: what a machine is built with.  Read from
// the DOSPC_* environment variables in one place (config_environment.cpp);
// tests fill a MachineConfig directly.  The adapter's names come from the
// chipset registry (config_adapter.cpp), the key script's from
// config_keys.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Display { window, terminal, headless };

// How the terminal shows a graphics mode: chosen by what the terminal
// answers, or by hand.
enum class TerminalGraphics { automatic, kitty, sixel, iterm2, symbols, half_blocks };

struct AdapterConfig {
    bool vga_bios = true;      // false: "none", no VGA BIOS at all
    std::string chip = "vga";  // a chip's name in the chipset registry
    uint32_t memory_kb = 256;
    bool vesa = false;  // a VESA BIOS sits on the card
    uint16_t vesa_granularity_kb = 64;
    bool everex_bios = false;  // an Everex BIOS on the chip
};

struct KeyEntry {
    uint64_t delay_ns = 0;  // counted from the previous entry
    bool shot = false;      // a snapshot instead of a key
    uint8_t ascii = 0;
    uint8_t scan = 0;
};

struct MachineConfig {
    Display display = Display::headless;
    AdapterConfig adapter;
    std::vector<KeyEntry> keys;
    std::string snapshots;      // folder for NNN.png, empty for none
    std::string screenshots;    // folder for Ctrl+F5's PNGs, empty for the current one
    std::string sound = "off";  // "on", "off" or a .wav file
    int text_rows = 25;         // 25, 43 or 50
    bool fm = true;
    uint32_t memory_kb = 0;                        // 0: no limit
    std::string sdl_library = "libSDL2-2.0.so.0";  // opened for the window and sound
    std::string chafa_library = "libchafa.so.0";   // opened for pictures in the terminal
    TerminalGraphics terminal_graphics = TerminalGraphics::automatic;
    std::string trace;  // file for the trace of unimplemented accesses, empty for none
};

bool config_parse_adapter(const char* text, AdapterConfig& adapter, std::string& error);
bool config_parse_keys(const char* text, std::vector<KeyEntry>& keys, std::string& error);
// Reads every DOSPC_* variable.  On a bad value returns false with one line
// naming the variable and what it accepts.
bool config_from_environment(MachineConfig& config, std::string& error);
// A key by its script name ("esc", "f1", "a", "#27"); false if unknown.
bool config_key_by_name(const std::string& name, uint8_t& ascii, uint8_t& scan);
