// The key script (DOSPC_KEYS): key names and delays.
#include <string>

#include "config.h"
#include "config_parse.h"
#include "frontends/bios_keys.h"

namespace {

// One named key; ASCII 0 marks the keys, such as function and cursor keys, that type no character.
struct KeyName {
    const char* name;
    uint8_t ascii;
    uint8_t scan;
};

// Key names of the key script with the codes the BIOS gives for them.
const KeyName KEY_NAMES[] = {
    // name        ascii  scan
    {"esc", 27, 0x01},  {"enter", 13, 0x1C}, {"space", 32, 0x39}, {"tab", 9, 0x0F},  {"backspace", 8, 0x0E},
    {"f1", 0, 0x3B},    {"f2", 0, 0x3C},     {"f3", 0, 0x3D},     {"f4", 0, 0x3E},   {"f5", 0, 0x3F},
    {"f6", 0, 0x40},    {"f7", 0, 0x41},     {"f8", 0, 0x42},     {"f9", 0, 0x43},   {"f10", 0, 0x44},
    {"f11", 0, 0x85},   {"f12", 0, 0x86},    {"up", 0, 0x48},     {"down", 0, 0x50}, {"left", 0, 0x4B},
    {"right", 0, 0x4D}, {"home", 0, 0x47},   {"end", 0, 0x4F},    {"pgup", 0, 0x49}, {"pgdn", 0, 0x51},
    {"ins", 0, 0x52},   {"del", 0, 0x53},
};

// The scan code of the key that types `ascii` on the US keyboard (0 when no
// single key types it).
uint8_t key_scan_of(uint8_t ascii) {
    uint16_t key;
    bool shift;
    // bios_key_for_ascii gives the key and whether shift is needed, and the scan code is the high
    // byte of the BIOS key word built with that shift state.
    if (!bios_key_for_ascii(ascii, key, shift)) return 0;
    KeyModifiers modifiers;
    modifiers.shift = shift;
    return static_cast<uint8_t>(bios_key_word(key, modifiers) >> 8);
}

// "250ms", "2.5s", "3s": virtual time in nanoseconds.
bool parse_delay(const std::string& text, uint64_t& ns) {
    std::string number;
    uint64_t unit;
    // "ms" is tested before a bare "s" because "250ms" also ends in 's'; either unit needs at
    // least one character before it.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "ms") == 0) {
        number = text.substr(0, text.size() - 2);
        unit = 1'000'000;
    } else if (text.size() > 1 && text.back() == 's') {
        number = text.substr(0, text.size() - 1);
        unit = 1'000'000'000;
    } else {
        return false;
    }
    // Whole and fraction parts are read apart: "2.5s" gives w=2, f=5, scale=10, so ns = 2*10^9 +
    // 5*10^9/10 = 2 500 000 000.
    size_t dot = number.find('.');
    std::string whole = number.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : number.substr(dot + 1);
    uint32_t w = 0;
    if (!whole.empty() && !config_parse_unsigned(whole, w)) return false;
    // ".5s" passes with an empty whole part, but "." leaves both parts empty and is refused.
    if (whole.empty() && fraction.empty()) return false;
    uint64_t f_ns = 0;
    if (dot != std::string::npos) {
        // At most nine fraction digits, and "2.s" is refused; in milliseconds, digits below a
        // nanosecond are dropped by the integer division.
        if (fraction.empty() || fraction.size() > 9) return false;
        uint32_t f = 0;
        if (!config_parse_unsigned(fraction, f)) return false;
        uint64_t scale = 1;
        for (size_t i = 0; i < fraction.size(); ++i) scale *= 10;
        f_ns = f * unit / scale;
    }
    ns = w * unit + f_ns;
    return true;
}

// A key script entry waits at most an hour of virtual time: longer is a
// typing slip, and a headless run would spend hours getting there.
constexpr uint64_t KEY_SCRIPT_MAX_DELAY_NS = 3600ull * 1'000'000'000;

}  // namespace

// Tries the named keys first, then a single printable character, then #N; "#" alone is one
// character and so types '#'.
bool config_key_by_name(const std::string& name, uint8_t& ascii, uint8_t& scan) {
    for (const KeyName& k : KEY_NAMES) {
        if (name == k.name) {
            ascii = k.ascii;
            scan = k.scan;
            return true;
        }
    }
    // Only 0x20..0x7E; the scan code comes from the US layout and is 0 for a character no single
    // key types.
    if (name.size() == 1 && name[0] >= 0x20 && name[0] <= 0x7E) {
        ascii = static_cast<uint8_t>(name[0]);
        scan = key_scan_of(ascii);
        return true;
    }
    if (name.size() > 1 && name[0] == '#') {
        uint32_t code = 0;
        if (!config_parse_unsigned(name.substr(1), code) || code > 0xFFFF) return false;
        // Above 255 the number is a whole key word: #15104 = 0x3B00 gives scan 0x3B and ASCII 0,
        // the same as "f1"; up to 255 it is an ASCII code, so #44 types the comma that commas in
        // the script cannot.
        if (code > 0xFF) {
            // A full BIOS key word: scan code high, ASCII low.
            ascii = static_cast<uint8_t>(code & 0xFF);
            scan = static_cast<uint8_t>(code >> 8);
        } else {
            ascii = static_cast<uint8_t>(code);
            scan = key_scan_of(ascii);
        }
        return true;
    }
    return false;
}

// An empty string gives an empty script, but an empty entry inside one, such as after a trailing
// comma, fails as an unknown key.
bool config_parse_keys(const char* text, std::vector<KeyEntry>& keys, std::string& error) {
    keys.clear();
    std::string all(text);
    if (all.empty()) return true;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(',', start);
        if (end == std::string::npos) end = all.size();
        std::string entry = all.substr(start, end - start);
        KeyEntry key;
        std::string token = entry;
        size_t colon = entry.find(':');
        // A colon marks a delay only with text on both sides that parses as a delay; otherwise the
        // whole entry is the key, so ":" alone types a colon and "a:" fails.
        if (colon != std::string::npos && colon > 0 && colon + 1 < entry.size()) {
            uint64_t ns = 0;
            if (parse_delay(entry.substr(0, colon), ns)) {
                // Checked before storing, so an over-long delay fails the whole script.
                if (ns > KEY_SCRIPT_MAX_DELAY_NS) {
                    error = "DOSPC_KEYS: the delay of \"" + entry + "\" is longer than an hour (3600s)";
                    return false;
                }
                key.delay_ns = ns;
                token = entry.substr(colon + 1);
            }
        }
        if (token == "shot") {
            key.shot = true;
        } else if (!config_key_by_name(token, key.ascii, key.scan)) {
            error = "DOSPC_KEYS: bad entry \"" + entry +
                    "\"; entries are [DELAY:]KEY separated by commas, DELAY like 250ms or 2.5s, "
                    "KEY one of esc enter space tab backspace f1-f12 up down left right home end "
                    "pgup pgdn ins del, one printable character, #N or shot";
            return false;
        }
        keys.push_back(key);
        // After the last entry end equals the size, so start goes past it and the loop ends.
        start = end + 1;
    }
    return true;
}
