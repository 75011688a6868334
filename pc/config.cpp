// Every DOSPC_* variable is read and checked here and nowhere else.
#include "config.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "frontends/bios_keys.h"

namespace {

// One row of the key-script table: the name a script uses and the ASCII and scan code the BIOS
// reports for that key; the function and cursor keys carry ASCII 0.
struct KeyName {
    const char* name;
    uint8_t ascii;
    uint8_t scan;
};

// Key names of the key script with the codes the BIOS gives for them.
const KeyName KEY_NAMES[] = {
    // name        ascii  scan
    {"esc", 27, 0x01},      {"enter", 13, 0x1C},   {"space", 32, 0x39},   {"tab", 9, 0x0F},
    {"backspace", 8, 0x0E}, {"f1", 0, 0x3B},       {"f2", 0, 0x3C},       {"f3", 0, 0x3D},
    {"f4", 0, 0x3E},        {"f5", 0, 0x3F},       {"f6", 0, 0x40},       {"f7", 0, 0x41},
    {"f8", 0, 0x42},        {"f9", 0, 0x43},       {"f10", 0, 0x44},      {"f11", 0, 0x85},
    {"f12", 0, 0x86},       {"up", 0, 0x48},       {"down", 0, 0x50},     {"left", 0, 0x4B},
    {"right", 0, 0x4D},     {"home", 0, 0x47},     {"end", 0, 0x4F},      {"pgup", 0, 0x49},
    {"pgdn", 0, 0x51},      {"ins", 0, 0x52},      {"del", 0, 0x53},
};

// The scan code of the key that types `ascii` on the US keyboard (0 when no
// single key types it).
uint8_t key_scan_of(uint8_t ascii) {
    // The scan code is the high byte of the BIOS key word built for the key and its shift state,
    // so a shifted character gets the scan code of its unshifted key.
    uint16_t key;
    bool shift;
    if (!bios_key_for_ascii(ascii, key, shift)) return 0;
    KeyModifiers modifiers;
    modifiers.shift = shift;
    return static_cast<uint8_t>(bios_key_word(key, modifiers) >> 8);
}

// Only one to nine decimal digits pass, with no sign or spaces, so the value stays below 10^9 and
// strtoul cannot overflow a uint32_t; "007" gives 7, while "" and "+7" are refused.
bool parse_unsigned(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

// "250ms", "2.5s", "3s": virtual time in nanoseconds.
bool parse_delay(const std::string& text, uint64_t& ns) {
    std::string number;
    uint64_t unit;
    // "ms" is tested before "s" because both end in 's'. A bare "s" or "ms" leaves no number and
    // is refused.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "ms") == 0) {
        number = text.substr(0, text.size() - 2);
        unit = 1'000'000;
    } else if (text.size() > 1 && text.back() == 's') {
        number = text.substr(0, text.size() - 1);
        unit = 1'000'000'000;
    } else {
        return false;
    }
    // Whole and fraction parts are scaled separately. For "2.5s": w = 2, f = 5, scale = 10, f_ns =
    // 5 * 10^9 / 10, so ns = 2,500,000,000. ".5s" is accepted, "5.s" is not. A fraction finer than
    // a nanosecond is cut off, so "1.0000001ms" gives 1,000,000.
    size_t dot = number.find('.');
    std::string whole = number.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : number.substr(dot + 1);
    uint32_t w = 0;
    if (!whole.empty() && !parse_unsigned(whole, w)) return false;
    if (whole.empty() && fraction.empty()) return false;
    uint64_t f_ns = 0;
    if (dot != std::string::npos) {
        if (fraction.empty() || fraction.size() > 9) return false;
        uint32_t f = 0;
        if (!parse_unsigned(fraction, f)) return false;
        uint64_t scale = 1;
        for (size_t i = 0; i < fraction.size(); ++i) scale *= 10;
        f_ns = f * unit / scale;
    }
    // With w below 10^9 and unit at most 10^9, the product stays below 10^18 and fits in 64 bits.
    ns = w * unit + f_ns;
    return true;
}

bool valid_memory_kb(uint32_t kb) { return kb == 256 || kb == 512 || kb == 1024 || kb == 2048; }

// The video memory each card came with: the sizes its boards had that its
// identification registers or BIOS tell apart.  The first is the default.
struct ChipMemory {
    const char* chip;
    uint32_t sizes_kb[4];  // 0 ends the list
};
const ChipMemory CHIP_MEMORY[] = {
    {"vga", {256}},
    {"ati", {256, 512, 1024}},
    {"everex", {256, 512}},
    {"compaq", {512}},
    {"ncr", {512}},
    {"trident8800", {512}},
    {"trident8900", {256, 512, 1024}},
    {"video7", {256, 512, 1024}},
    {"genoa", {512}},
    {"cirrusid", {256}},
    {"cirrus", {256, 512, 1024, 2048}},
    {"paradise", {256, 512}},
    {"chips", {256, 512}},
    {"et3000", {512}},
    {"et4000", {256, 512, 1024}},
    {"aheada", {512}},
    {"aheadb", {512}},
    {"oak", {512, 1024}},
};

// A plain linear search by exact name; a name without a row gives null.
const ChipMemory* chip_memory(const std::string& chip) {
    for (const ChipMemory& entry : CHIP_MEMORY)
        if (chip == entry.chip) return &entry;
    return nullptr;
}

// All four slots are compared, including the zero fillers.
bool chip_has_memory(const ChipMemory& entry, uint32_t kb) {
    for (uint32_t size : entry.sizes_kb)
        if (size == kb) return true;
    return false;
}

// The walk stops at the null that ends CONFIG_CHIP_NAMES. "vga" is not in that list, so the
// adapter parser tests for it separately.
bool is_chip_name(const std::string& name) {
    for (const char* const* n = CONFIG_CHIP_NAMES; *n; ++n)
        if (name == *n) return true;
    return false;
}

const char* ADAPTER_HELP =
    "none, vga, vesa or a chipset (ati, everex, compaq, ncr, trident8800, trident8900, video7, "
    "genoa, cirrusid, cirrus, paradise, chips, et3000, et4000, aheada, aheadb, oak), each "
    "with :KB of video memory (256, 512, 1024, 2048, as far as the card had it), joined by + "
    "(everex+trident8900, et4000:1024+vesa), and :gN for the VESA window granularity (vesa:1024:g4)";

}  // namespace

// The extension chipsets the adapter parser accepts as a chip. The list ends in nullptr, which
// is_chip_name relies on to stop.
const char* const CONFIG_CHIP_NAMES[] = {
    "ati",      "everex",  "compaq", "ncr",    "trident8800", "trident8900", "video7",
    "genoa",    "cirrusid", "cirrus", "paradise", "chips",    "et3000",      "et4000",
    "aheada",   "aheadb",  "oak",    nullptr,
};

// Table names win first, then a single printable character, then "#N". A lone "#" is one printable
// character, so it types '#'. "#27" gives ASCII 27 with the scan code looked up from it. "#283"
// (0x011B) is a full key word: ASCII 0x1B, scan 0x01. Matching is exact, so "ESC" is unknown.
bool config_key_by_name(const std::string& name, uint8_t& ascii, uint8_t& scan) {
    for (const KeyName& k : KEY_NAMES) {
        if (name == k.name) {
            ascii = k.ascii;
            scan = k.scan;
            return true;
        }
    }
    if (name.size() == 1 && name[0] >= 0x20 && name[0] <= 0x7E) {
        ascii = static_cast<uint8_t>(name[0]);
        scan = key_scan_of(ascii);
        return true;
    }
    if (name.size() > 1 && name[0] == '#') {
        uint32_t code = 0;
        if (!parse_unsigned(name.substr(1), code) || code > 0xFFFF) return false;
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

// Entries are split at commas. The loop runs while start <= size, so a trailing comma leaves an
// empty entry, which is refused. Keys are cleared first, so on failure they hold the entries read
// before the bad one.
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
        // A prefix that does not parse as a delay is not an error: the whole entry becomes the
        // key. "a:b" then fails as a key. "2s::" is a 2 s delay followed by the ':' key. In
        // "250ms:enter,shot" the enter key comes 250,000,000 ns after the previous entry and the
        // shot comes with no delay.
        if (colon != std::string::npos && colon > 0 && colon + 1 < entry.size()) {
            uint64_t ns = 0;
            if (parse_delay(entry.substr(0, colon), ns)) {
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
        // When the last entry ends at the string's end, start becomes size + 1 and the loop stops.
        start = end + 1;
    }
    return true;
}

bool config_parse_adapter(const char* text, AdapterConfig& adapter, std::string& error) {
    adapter = AdapterConfig{};
    std::string all(text);
    // The error is set before parsing, so every early return false leaves this message. It is
    // cleared only when parsing succeeds. The adapter is reset first, so nothing carries over from
    // an earlier call.
    error = std::string("DOSPC_ADAPTER: \"") + all + "\" is not a card; it takes " + ADAPTER_HELP;
    if (all == "none") {
        adapter.vga_bios = false;
        return true;
    }
    bool have_chip = false;
    bool have_memory = false;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('+', start);
        if (end == std::string::npos) end = all.size();
        std::string part = all.substr(start, end - start);
        // Start is advanced before the name tests. That makes start <= size below mean another
        // part follows.
        start = end + 1;
        std::string name = part.substr(0, part.find(':'));
        std::vector<std::string> fields;
        // Each colon opens a field. "vesa:1024:g4" gives name "vesa" with fields "1024" and "g4".
        for (size_t p = part.find(':'); p != std::string::npos;) {
            size_t q = part.find(':', p + 1);
            fields.push_back(part.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1));
            p = q;
        }
        if (name == "vesa") {
            if (adapter.vesa) return false;
            adapter.vesa = true;
        } else if (name == "everex" && start <= all.size()) {
            // "everex+CHIP": an Everex BIOS on another chip.
            if (adapter.everex_bios || have_chip) return false;
            adapter.everex_bios = true;
        } else if (name == "vga" || is_chip_name(name)) {
            if (have_chip) return false;
            have_chip = true;
            adapter.chip = name;
            if (name == "everex") adapter.everex_bios = true;
        } else {
            return false;
        }
        for (const std::string& f : fields) {
            uint32_t value = 0;
            // A "g" field counts only on "vesa". On a chip, "g4" fails as a size and the whole
            // string is refused.
            if (!f.empty() && f[0] == 'g' && name == "vesa") {
                if (!parse_unsigned(f.substr(1), value) || (value != 4 && value != 16 && value != 64))
                    return false;
                adapter.vesa_granularity_kb = static_cast<uint16_t>(value);
            } else if (parse_unsigned(f, value) && valid_memory_kb(value)) {
                // Sizes may be given on several parts but must agree. "et4000:1024+vesa:512" is
                // refused.
                if (have_memory && adapter.memory_kb != value) return false;
                adapter.memory_kb = value;
                have_memory = true;
            } else {
                return false;
            }
        }
    }
    // An Everex BIOS with no other chip, as in "everex+vesa", puts the Everex chip under it. Its
    // default memory is then 256.
    if (adapter.everex_bios && adapter.chip == "vga") adapter.chip = "everex";
    // A VESA BIOS alone sits on a plain VGA with any of the sizes, 2048 KB
    // unless told; a chip takes the sizes its boards had.
    bool plain_vesa = adapter.vesa && adapter.chip == "vga";
    const ChipMemory* memory = chip_memory(adapter.chip);
    // Without a size, a plain VESA card gets 2048, a chip in the table gets its first size, and
    // anything else gets 256. "vga:512" is refused because the vga row holds only 256, while
    // "vesa:512" passes.
    if (!have_memory) adapter.memory_kb = plain_vesa ? 2048 : memory ? memory->sizes_kb[0] : 256;
    if (!plain_vesa && memory && !chip_has_memory(*memory, adapter.memory_kb)) return false;
    error.clear();
    return true;
}

// The configuration is reset and built from defaults plus the variables that are set. The display
// must be settled before sound, whose default depends on it.
bool config_from_environment(MachineConfig& config, std::string& error) {
    config = MachineConfig{};
    // A non-empty DISPLAY or WAYLAND_DISPLAY means a window. Failing that, a terminal on stdout
    // means terminal mode; otherwise headless.
    bool has_display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    has_display = has_display || (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
    config.display = has_display ? Display::window
                     : isatty(STDOUT_FILENO) ? Display::terminal
                                             : Display::headless;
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
    // The default adapter goes through the same parser. DOSPC_ADAPTER then replaces it whole
    // rather than adding to it, so "et4000" alone has no VESA BIOS.
    if (!config_parse_adapter("vesa:2048", config.adapter, error)) return false;
    if (const char* v = std::getenv("DOSPC_ADAPTER"))
        if (!config_parse_adapter(v, config.adapter, error)) return false;
    if (const char* v = std::getenv("DOSPC_KEYS"))
        if (!config_parse_keys(v, config.keys, error)) return false;
    if (const char* v = std::getenv("DOSPC_SNAPSHOTS")) config.snapshots = v;
    if (const char* v = std::getenv("DOSPC_SCREENSHOTS")) config.screenshots = v;
    config.sound = config.display == Display::headless ? "off" : "on";
    if (const char* v = std::getenv("DOSPC_SOUND")) {
        std::string s(v);
        // The ".wav" suffix is matched without regard to case and needs a name before it, so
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
        // Zero is refused because a memory_kb of 0 means no limit. Nine digits at most keep the
        // value within uint32_t.
        if (!parse_unsigned(v, kb) || kb == 0) {
            error = std::string("DOSPC_MEMORY_KB: \"") + v + "\" is not a size; it takes a whole number of KB above 0";
            return false;
        }
        config.memory_kb = kb;
    }
    // An empty DOSPC_SDL_LIBRARY keeps the default library name.
    if (const char* v = std::getenv("DOSPC_SDL_LIBRARY"); v && *v) config.sdl_library = v;
    return true;
}
