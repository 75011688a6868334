// Keys reach the BIOS buffer with the words a real keyboard gave: the key
// script's names, SDL's keys with their modifiers, a terminal's bytes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc/config.h"
#include "pc/frontends/frontends.h"

namespace {

// Puts the scan code in the high byte and the character in the low byte, so Esc, with scan 0x01
// and character 0x1B, gives 0x011B.
uint16_t word_of(uint8_t ascii, uint8_t scan) { return static_cast<uint16_t>(scan << 8 | ascii); }

// INT 16h function 0 (and DOS on top of it) gives a grey key's 0xE0 as 0,
// the form the key script stores.
uint16_t compatible(uint16_t word) { return (word & 0xFF) == 0xE0 ? word & 0xFF00 : word; }

// Each key-script name must produce the word the BIOS table gives for the matching key with no
// modifiers.
TEST(BiosKeys, KeyScriptNamesGiveTheKeyboardsWords) {
    struct Case {
        const char* name;
        uint16_t key;
    } cases[] = {
        {"esc", KEY_ESC},
        {"enter", KEY_ENTER},
        {"space", KEY_SPACE},
        {"tab", KEY_TAB},
        {"backspace", KEY_BACKSPACE},
        {"f11", KEY_F11},
        {"f12", KEY_F12},
        {"up", KEY_UP},
        {"down", KEY_DOWN},
        {"left", KEY_LEFT},
        {"right", KEY_RIGHT},
        {"home", KEY_HOME},
        {"end", KEY_END},
        {"pgup", KEY_PAGE_UP},
        {"pgdn", KEY_PAGE_DOWN},
        {"ins", KEY_INSERT},
        {"del", KEY_DELETE},
    };
    for (const Case& c : cases) {
        // Both values start at 0xFF, so a lookup that reports success without writing them shows
        // up as a mismatch.
        uint8_t ascii = 0xFF, scan = 0xFF;
        ASSERT_TRUE(config_key_by_name(c.name, ascii, scan)) << c.name;
        // The grey keys come out of the BIOS table with 0xE0 in the low byte, which compatible
        // turns into 0 to match the script's form: 0x48E0 for Up becomes 0x4800.
        EXPECT_EQ(word_of(ascii, scan), compatible(bios_key_word(c.key, {}))) << c.name;
    }
    for (int f = 1; f <= 10; ++f) {
        uint8_t ascii, scan;
        ASSERT_TRUE(config_key_by_name("f" + std::to_string(f), ascii, scan));
        // F1 to F10 are compared without compatible, and their key codes are taken as consecutive
        // from KEY_F1.
        EXPECT_EQ(word_of(ascii, scan), bios_key_word(static_cast<uint16_t>(KEY_F1 + f - 1), {})) << f;
    }
}

// For each printable character, the key and Shift state from bios_key_for_ascii give the expected
// word; its low byte must be the character itself, and the script name made of the character and
// the name "#" plus its decimal code must both give the same word.
TEST(BiosKeys, EveryPrintableCharacterAndItsCodeGiveTheUsKeyboardsWord) {
    for (int c = 0x20; c <= 0x7E; ++c) {
        uint16_t key;
        bool shift;
        ASSERT_TRUE(bios_key_for_ascii(static_cast<uint8_t>(c), key, shift)) << c;
        KeyModifiers m;
        m.shift = shift;
        uint16_t expected = bios_key_word(key, m);
        EXPECT_EQ(expected & 0xFF, c);
        uint8_t ascii, scan;
        ASSERT_TRUE(config_key_by_name(std::string(1, static_cast<char>(c)), ascii, scan));
        EXPECT_EQ(word_of(ascii, scan), expected) << static_cast<char>(c);
        ASSERT_TRUE(config_key_by_name("#" + std::to_string(c), ascii, scan));
        EXPECT_EQ(word_of(ascii, scan), expected) << "#" << c;
    }
    // Control characters that a key of their own types.
    for (auto [code, word] : {std::pair{8, 0x0E08}, {9, 0x0F09}, {13, 0x1C0D}, {27, 0x011B}}) {
        uint8_t ascii, scan;
        ASSERT_TRUE(config_key_by_name("#" + std::to_string(code), ascii, scan));
        EXPECT_EQ(word_of(ascii, scan), word) << "#" << code;
    }
}

// One window key: an SDL scancode, an SDL modifier mask, and the action and BIOS word expected
// from window_key_event.
struct SdlCase {
    SDL_Scancode scancode;
    unsigned mod;
    KeyAction action;
    uint16_t word;
};

TEST(WindowKeys, SdlKeysWithModifiersGiveTheBiosWords) {
    const KeyAction B = KeyAction::bios;
    const SdlCase cases[] = {
        // letters: Shift and Caps Lock cancel out; Ctrl gives the control code, Alt the scan code alone
        {SDL_SCANCODE_A, KMOD_NONE, B, 0x1E61},
        {SDL_SCANCODE_A, KMOD_LSHIFT, B, 0x1E41},
        {SDL_SCANCODE_A, KMOD_CAPS, B, 0x1E41},
        {SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, B, 0x1E61},
        {SDL_SCANCODE_A, KMOD_LCTRL, B, 0x1E01},
        {SDL_SCANCODE_Z, KMOD_LALT, B, 0x2C00},
        {SDL_SCANCODE_C, KMOD_RCTRL, B, 0x2E03},
        // digits and punctuation: Caps Lock does not shift them
        {SDL_SCANCODE_1, KMOD_NONE, B, 0x0231},
        {SDL_SCANCODE_1, KMOD_CAPS, B, 0x0231},
        {SDL_SCANCODE_2, KMOD_LSHIFT, B, 0x0340},
        {SDL_SCANCODE_2, KMOD_LCTRL, B, 0x0300},
        {SDL_SCANCODE_6, KMOD_LCTRL, B, 0x071E},
        {SDL_SCANCODE_0, KMOD_LALT, B, 0x8100},
        {SDL_SCANCODE_MINUS, KMOD_LCTRL, B, 0x0C1F},
        {SDL_SCANCODE_GRAVE, KMOD_LSHIFT, B, 0x297E},
        {SDL_SCANCODE_SLASH, KMOD_LSHIFT, B, 0x353F},
        {SDL_SCANCODE_BACKSLASH, KMOD_NONE, B, 0x2B5C},
        {SDL_SCANCODE_NONUSBACKSLASH, KMOD_NONE, B, 0x565C},
        // Esc, Enter, Backspace, Tab, space
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, B, 0x011B},
        {SDL_SCANCODE_RETURN, KMOD_NONE, B, 0x1C0D},
        {SDL_SCANCODE_RETURN, KMOD_LCTRL, B, 0x1C0A},
        {SDL_SCANCODE_BACKSPACE, KMOD_NONE, B, 0x0E08},
        {SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, B, 0x0E7F},
        {SDL_SCANCODE_TAB, KMOD_LSHIFT, B, 0x0F00},
        {SDL_SCANCODE_TAB, KMOD_LCTRL, B, 0x9400},
        {SDL_SCANCODE_SPACE, KMOD_LALT, B, 0x3920},
        // function keys
        {SDL_SCANCODE_F1, KMOD_NONE, B, 0x3B00},
        {SDL_SCANCODE_F1, KMOD_LSHIFT, B, 0x5400},
        {SDL_SCANCODE_F2, KMOD_LCTRL, B, 0x5F00},
        {SDL_SCANCODE_F1, KMOD_LALT, B, 0x6800},
        {SDL_SCANCODE_F10, KMOD_LALT, B, 0x7100},
        {SDL_SCANCODE_F11, KMOD_NONE, B, 0x8500},
        {SDL_SCANCODE_F11, KMOD_LSHIFT, B, 0x8700},
        {SDL_SCANCODE_F12, KMOD_LSHIFT, B, 0x8800},
        {SDL_SCANCODE_F12, KMOD_LALT, B, 0x8C00},
        // the grey cursor block and the keypad are apart
        {SDL_SCANCODE_UP, KMOD_NONE, B, 0x48E0},
        {SDL_SCANCODE_UP, KMOD_NUM, B, 0x48E0},
        {SDL_SCANCODE_UP, KMOD_LCTRL, B, 0x8DE0},
        {SDL_SCANCODE_UP, KMOD_LALT, B, 0x9800},
        {SDL_SCANCODE_KP_8, KMOD_NONE, B, 0x4800},
        {SDL_SCANCODE_KP_8, KMOD_NUM, B, 0x4838},
        {SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, B, 0x4800},
        {SDL_SCANCODE_KP_8, KMOD_LCTRL, B, 0x8D00},
        {SDL_SCANCODE_DELETE, KMOD_NONE, B, 0x53E0},
        {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, B, 0x5300},
        {SDL_SCANCODE_KP_PERIOD, KMOD_NUM, B, 0x532E},
        {SDL_SCANCODE_HOME, KMOD_LCTRL, B, 0x77E0},
        {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, B, 0x51E0},
        {SDL_SCANCODE_KP_5, KMOD_NONE, B, 0x4C00},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, B, 0xE00D},
        {SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, B, 0xE02F},
        {SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, B, 0x372A},
        {SDL_SCANCODE_KP_MINUS, KMOD_NONE, B, 0x4A2D},
        {SDL_SCANCODE_KP_PLUS, KMOD_LCTRL, B, 0x9000},
        {SDL_SCANCODE_PRINTSCREEN, KMOD_LCTRL, B, 0x7200},
        // keys the frontend keeps, with the word the program would get
        // where the frontend has no use for them (the terminal)
        {SDL_SCANCODE_RETURN, KMOD_LALT, KeyAction::fullscreen, 0x1C00},
        {SDL_SCANCODE_RETURN, KMOD_RALT, KeyAction::fullscreen, 0x1C00},
        {SDL_SCANCODE_KP_ENTER, KMOD_LALT, B, 0xA600},
        {SDL_SCANCODE_F1, KMOD_LCTRL, KeyAction::help, 0x5E00},
        {SDL_SCANCODE_F5, KMOD_LCTRL, KeyAction::screenshot, 0x6200},
        {SDL_SCANCODE_F5, KMOD_NONE, B, 0x3F00},
        {SDL_SCANCODE_F8, KMOD_LCTRL, KeyAction::mute, 0x6500},
        {SDL_SCANCODE_F9, KMOD_RCTRL, KeyAction::volume_down, 0x6600},
        {SDL_SCANCODE_F10, KMOD_LCTRL, KeyAction::volume_up, 0x6700},
        {SDL_SCANCODE_F11, KMOD_LCTRL, KeyAction::whole_pixels, 0x8900},
        {SDL_SCANCODE_F12, KMOD_LCTRL, KeyAction::square_pixels, 0x8A00},
        {SDL_SCANCODE_F8, KMOD_LCTRL | KMOD_LSHIFT, B, 0x6500},  // Ctrl outranks Shift
        {SDL_SCANCODE_PAUSE, KMOD_LCTRL, KeyAction::break_request, 0},
        {SDL_SCANCODE_SCROLLLOCK, KMOD_RCTRL, KeyAction::break_request, 0},
        // keys that put nothing into the buffer
        {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, KeyAction::none, 0},
        {SDL_SCANCODE_LCTRL, KMOD_LCTRL, KeyAction::none, 0},
        {SDL_SCANCODE_CAPSLOCK, KMOD_NONE, KeyAction::none, 0},
        {SDL_SCANCODE_PAUSE, KMOD_NONE, KeyAction::none, 0},
        {SDL_SCANCODE_1, KMOD_LCTRL, KeyAction::none, 0},
        {SDL_SCANCODE_UP, KMOD_NONE, B, 0x48E0},
        {SDL_SCANCODE_VOLUMEUP, KMOD_NONE, KeyAction::none, 0},
    };
    // Both the action and the word are checked, so a key the frontend keeps must still carry the
    // word a program would get.
    for (const SdlCase& c : cases) {
        KeyEvent e = window_key_event(c.scancode, c.mod);
        EXPECT_EQ(e.action, c.action) << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
        EXPECT_EQ(e.word, c.word) << std::hex << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
    }
}

TEST(WindowKeys, EveryPcKeyHasAnSdlKey) {
    // Each key of the BIOS table is reachable from some SDL scancode.
    std::vector<uint16_t> reached;
    // Collects every key that some SDL scancode maps to, skipping scancodes that map to 0.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (uint16_t key = window_key_from_scancode(s)) reached.push_back(key);
    // Key codes 1 to 0x1FF count as in the table if they give a word with no modifiers or with one
    // modifier set, so keys that give a word only when modified are also required to be reachable.
    for (uint16_t key = 1; key < 0x200; ++key) {
        bool in_table =
            bios_key_word(key, {}) != 0 || bios_key_word(key, KeyModifiers{false, true, false, false, false}) != 0;
        if (!in_table) continue;
        EXPECT_NE(std::find(reached.begin(), reached.end(), key), reached.end()) << std::hex << key;
    }
}

// With complete set, every byte must be used; without it the check compares used with itself and
// always passes, leaving the count to the caller.
std::vector<KeyEvent> parse(const std::string& bytes, bool complete = true) {
    std::vector<KeyEvent> events;
    size_t used = terminal_keys_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), complete, events);
    EXPECT_EQ(used, complete ? bytes.size() : used);
    return events;
}

std::vector<uint16_t> words(const std::vector<KeyEvent>& events) {
    std::vector<uint16_t> w;
    // Events that are not BIOS words become 0xFFFF, so a key the frontend keeps still takes a
    // place in the list.
    for (const KeyEvent& e : events) w.push_back(e.action == KeyAction::bios ? e.word : 0xFFFF);
    return w;
}

TEST(TerminalKeys, BytesAndSequencesGiveTheBiosWords) {
    struct Case {
        std::string bytes;
        std::vector<uint16_t> words;
    } cases[] = {
        {"aA1!", {0x1E61, 0x1E41, 0x0231, 0x0221}},
        {"\r", {0x1C0D}},
        {"\x7F", {0x0E08}},
        {"\t", {0x0F09}},
        {"\x01\x1A", {0x1E01, 0x2C1A}},      // Ctrl+A, Ctrl+Z
        {std::string("\x00", 1), {0x0300}},  // Ctrl+2
        {"\x1B", {0x011B}},                  // Esc alone
        {"\x1B\x1B", {0x011B, 0x011B}},
        {"\x1Bx\x1BX", {0x2D00, 0x2D00}},  // Alt+x
        {"\x1B\r", {0xFFFF}},              // Alt+Enter: kept (the terminal gives it back)
        {"\x1B[A\x1B[B\x1B[C\x1B[D", {0x48E0, 0x50E0, 0x4DE0, 0x4BE0}},
        {"\x1BOA\x1BOH\x1BOF", {0x48E0, 0x47E0, 0x4FE0}},
        {"\x1B[1;5A\x1B[1;3D", {0x8DE0, 0x9B00}},  // Ctrl+Up, Alt+Left
        {"\x1B[2~\x1B[3~\x1B[5~\x1B[6~\x1B[1~\x1B[4~", {0x52E0, 0x53E0, 0x49E0, 0x51E0, 0x47E0, 0x4FE0}},
        {"\x1BOP\x1BOS\x1B[15~\x1B[21~\x1B[23~\x1B[24~", {0x3B00, 0x3E00, 0x3F00, 0x4400, 0x8500, 0x8600}},
        {"\x1B[1;2P\x1B[13;5~\x1B[17;3~", {0x5400, 0x6000, 0x6D00}},  // Shift+F1, Ctrl+F3, Alt+F6
        {"\x1B[[A\x1B[[E", {0x3B00, 0x3F00}},                         // Linux console F1, F5
        {"\x1B[Z", {0x0F00}},                                         // Shift+Tab
        {"\x1BOp\x1BOM", {0x5200, 0xE00D}},                           // keypad in application mode
        {"\xC3\xA9z", {0x2C7A}},                                      // a character beyond ASCII is skipped
        {"\x1B[15;5~", {0xFFFF}},                                     // Ctrl+F5: screenshot
    };
    // The failure message shows the bytes after the first one.
    for (const Case& c : cases) EXPECT_EQ(words(parse(c.bytes)), c.words) << c.bytes.substr(1);
    // Ctrl+F5 is the case listed as 0xFFFF above; here its action is checked to be the screenshot.
    EXPECT_EQ(parse("\x1B[15;5~")[0].action, KeyAction::screenshot);
}

TEST(TerminalKeys, CutOffSequenceWaitsForItsRest) {
    // Events pile up across the calls below, so the last one is read with back().
    std::vector<KeyEvent> events;
    const uint8_t first[] = {'q', 0x1B, '['};
    // An Esc and "[" at the end of incomplete input may begin a sequence, so only the 'q' is used,
    // giving 0x1071, and the two bytes are left for the next read.
    EXPECT_EQ(terminal_keys_parse(first, 3, false, events), 1u);
    EXPECT_EQ(words(events), std::vector<uint16_t>{0x1071});
    const uint8_t lone_esc[] = {0x1B};
    // A lone Esc waits while more input may follow, and is taken as the Esc key, 0x011B, once the
    // input is complete.
    EXPECT_EQ(terminal_keys_parse(lone_esc, 1, false, events), 0u);
    EXPECT_EQ(terminal_keys_parse(lone_esc, 1, true, events), 1u);
    EXPECT_EQ(events.back().word, 0x011B);
    const uint8_t half_utf8[] = {0xE2, 0x96};
    // A UTF-8 character cut off after two of its bytes is also left unused until the rest arrives.
    EXPECT_EQ(terminal_keys_parse(half_utf8, 2, false, events), 0u);
}

}  // namespace
