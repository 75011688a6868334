// The keys of a 101/102-key PC keyboard and the words the BIOS puts into its
// keyboard buffer for them (the INT 16h tables of an enhanced keyboard
// BIOS, US layout).  Frontends turn what they read (an SDL key, bytes from a
// terminal) into a key and its modifiers, and the table gives the word.
#pragma once

#include <cstdint>

// A key is named by its make code (scan code set 1); keys that the enhanced
// keyboard sends with an E0 prefix (the grey cursor block, keypad Enter and
// /, right Ctrl and Alt) carry KEY_GREY.
constexpr uint16_t KEY_GREY = 0x100;

constexpr uint16_t KEY_ESC = 0x01;
constexpr uint16_t KEY_BACKSPACE = 0x0E;
constexpr uint16_t KEY_TAB = 0x0F;
constexpr uint16_t KEY_ENTER = 0x1C;
constexpr uint16_t KEY_CTRL = 0x1D;
constexpr uint16_t KEY_LEFT_SHIFT = 0x2A;
constexpr uint16_t KEY_RIGHT_SHIFT = 0x36;
constexpr uint16_t KEY_PAD_STAR = 0x37;
constexpr uint16_t KEY_ALT = 0x38;
constexpr uint16_t KEY_SPACE = 0x39;
constexpr uint16_t KEY_CAPS_LOCK = 0x3A;
constexpr uint16_t KEY_F1 = 0x3B;  // F1 to F10 are 0x3B to 0x44
constexpr uint16_t KEY_NUM_LOCK = 0x45;
constexpr uint16_t KEY_SCROLL_LOCK = 0x46;
constexpr uint16_t KEY_PAD_7 = 0x47;  // keypad: 7 8 9 - 4 5 6 + 1 2 3 0 .
constexpr uint16_t KEY_PAD_8 = 0x48;
constexpr uint16_t KEY_PAD_9 = 0x49;
constexpr uint16_t KEY_PAD_MINUS = 0x4A;
constexpr uint16_t KEY_PAD_4 = 0x4B;
constexpr uint16_t KEY_PAD_5 = 0x4C;
constexpr uint16_t KEY_PAD_6 = 0x4D;
constexpr uint16_t KEY_PAD_PLUS = 0x4E;
constexpr uint16_t KEY_PAD_1 = 0x4F;
constexpr uint16_t KEY_PAD_2 = 0x50;
constexpr uint16_t KEY_PAD_3 = 0x51;
constexpr uint16_t KEY_PAD_0 = 0x52;
constexpr uint16_t KEY_PAD_DOT = 0x53;
constexpr uint16_t KEY_EXTRA_BACKSLASH = 0x56;  // the 102nd key of international keyboards
constexpr uint16_t KEY_F11 = 0x57;
constexpr uint16_t KEY_F12 = 0x58;
constexpr uint16_t KEY_PAD_ENTER = KEY_GREY | 0x1C;
constexpr uint16_t KEY_PAD_SLASH = KEY_GREY | 0x35;
constexpr uint16_t KEY_PRINT_SCREEN = KEY_GREY | 0x37;
constexpr uint16_t KEY_HOME = KEY_GREY | 0x47;
constexpr uint16_t KEY_UP = KEY_GREY | 0x48;
constexpr uint16_t KEY_PAGE_UP = KEY_GREY | 0x49;
constexpr uint16_t KEY_LEFT = KEY_GREY | 0x4B;
constexpr uint16_t KEY_RIGHT = KEY_GREY | 0x4D;
constexpr uint16_t KEY_END = KEY_GREY | 0x4F;
constexpr uint16_t KEY_DOWN = KEY_GREY | 0x50;
constexpr uint16_t KEY_PAGE_DOWN = KEY_GREY | 0x51;
constexpr uint16_t KEY_INSERT = KEY_GREY | 0x52;
constexpr uint16_t KEY_DELETE = KEY_GREY | 0x53;
// Pause sends E1 1D 45; it has no BIOS word, only Ctrl+Pause (Break) matters.
constexpr uint16_t KEY_PAUSE = 0x245;

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool caps_lock = false;
    bool num_lock = false;
};

// The word the BIOS buffers for `key` pressed with `modifiers`: scan code in
// the high byte, ASCII in the low byte (0 for an extended key, 0xE0 for a
// grey key that the old keyboard did not have).  0 when the BIOS buffers
// nothing for that combination.
uint16_t bios_key_word(uint16_t key, const KeyModifiers& modifiers);

// The key that types `ascii` on the US keyboard and whether it needs Shift;
// false for characters no single key types.
bool bios_key_for_ascii(uint8_t ascii, uint16_t& key, bool& shift);

// 0 to 9 for the keypad's digit keys (Alt+digits on the keypad types a
// character by its code), -1 for any other key.
int bios_keypad_digit(uint16_t key);

// Puts a BIOS word into the keyboard buffer.
void bios_key_push(uint16_t word);
