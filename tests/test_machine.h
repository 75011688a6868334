// Test helpers: boot a headless machine of a given configuration.
#pragma once

#include <string>
#include <vector>

#include "pc/config.h"
#include "pc/machine.h"

inline MachineConfig test_config(const char* adapter = "vga") {
    MachineConfig config;
    config.display = Display::headless;
    std::string error;
    config_parse_adapter(adapter, config.adapter, error);
    return config;
}

inline void test_boot(const MachineConfig& config, std::vector<std::string> args = {"/test/PROGRAM.EXE"}) {
    machine_boot(config, args);
}

inline void test_boot(const char* adapter = "vga") { test_boot(test_config(adapter)); }

// A key script, as DOSPC_KEYS takes it.
inline std::vector<KeyEntry> test_keys(const char* script) {
    std::vector<KeyEntry> keys;
    std::string error;
    config_parse_keys(script, keys, error);
    return keys;
}
