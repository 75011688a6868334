// The enhanced keyboard BIOS's translation table: for every key, the word it
// buffers alone, with Shift, with Ctrl and with Alt.
#include "bios_keys.h"

#include "../machine.h"

namespace {

// Caps Lock swaps Shift for letters; Num Lock swaps it for the keypad's
// digit keys.
constexpr uint8_t BIOS_LETTER = 1;
// Besides swapping Shift under Num Lock, this mark puts a row among the keypad keys, which
// bios_key_for_ascii searches only after the main keyboard has failed to match.
constexpr uint8_t BIOS_KEYPAD = 2;

// One row of the table: the key code that bios_key_find compares, then the four words
// bios_key_word picks from, each with the character bios_key_for_ascii matches in its low byte,
// and the lock, if any, that inverts Shift for this key.
struct BiosKey {
    uint16_t key;
    uint16_t normal, shift, ctrl, alt;
    // Holds 0, BIOS_LETTER or BIOS_KEYPAD and is compared with ==, so a row answers to at most one
    // lock.
    uint8_t locks;
};

// clang-format off
const BiosKey BIOS_KEYS[] = {
    // key          normal  shift   ctrl    alt
    {KEY_ESC,       0x011B, 0x011B, 0x011B, 0x0100, 0},
    {0x02,          0x0231, 0x0221, 0,      0x7800, 0},  // 1 !
    {0x03,          0x0332, 0x0340, 0x0300, 0x7900, 0},  // 2 @  (Ctrl: NUL)
    {0x04,          0x0433, 0x0423, 0,      0x7A00, 0},  // 3 #
    {0x05,          0x0534, 0x0524, 0,      0x7B00, 0},  // 4 $
    {0x06,          0x0635, 0x0625, 0,      0x7C00, 0},  // 5 %
    {0x07,          0x0736, 0x075E, 0x071E, 0x7D00, 0},  // 6 ^
    {0x08,          0x0837, 0x0826, 0,      0x7E00, 0},  // 7 &
    {0x09,          0x0938, 0x092A, 0,      0x7F00, 0},  // 8 *
    {0x0A,          0x0A39, 0x0A28, 0,      0x8000, 0},  // 9 (
    {0x0B,          0x0B30, 0x0B29, 0,      0x8100, 0},  // 0 )
    {0x0C,          0x0C2D, 0x0C5F, 0x0C1F, 0x8200, 0},  // - _
    {0x0D,          0x0D3D, 0x0D2B, 0,      0x8300, 0},  // = +
    {KEY_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00, 0},
    {KEY_TAB,       0x0F09, 0x0F00, 0x9400, 0xA500, 0},
    {0x10,          0x1071, 0x1051, 0x1011, 0x1000, BIOS_LETTER},  // q
    {0x11,          0x1177, 0x1157, 0x1117, 0x1100, BIOS_LETTER},  // w
    {0x12,          0x1265, 0x1245, 0x1205, 0x1200, BIOS_LETTER},  // e
    {0x13,          0x1372, 0x1352, 0x1312, 0x1300, BIOS_LETTER},  // r
    {0x14,          0x1474, 0x1454, 0x1414, 0x1400, BIOS_LETTER},  // t
    {0x15,          0x1579, 0x1559, 0x1519, 0x1500, BIOS_LETTER},  // y
    {0x16,          0x1675, 0x1655, 0x1615, 0x1600, BIOS_LETTER},  // u
    {0x17,          0x1769, 0x1749, 0x1709, 0x1700, BIOS_LETTER},  // i
    {0x18,          0x186F, 0x184F, 0x180F, 0x1800, BIOS_LETTER},  // o
    {0x19,          0x1970, 0x1950, 0x1910, 0x1900, BIOS_LETTER},  // p
    {0x1A,          0x1A5B, 0x1A7B, 0x1A1B, 0x1A00, 0},  // [ {
    {0x1B,          0x1B5D, 0x1B7D, 0x1B1D, 0x1B00, 0},  // ] }
    {KEY_ENTER,     0x1C0D, 0x1C0D, 0x1C0A, 0x1C00, 0},
    {0x1E,          0x1E61, 0x1E41, 0x1E01, 0x1E00, BIOS_LETTER},  // a
    {0x1F,          0x1F73, 0x1F53, 0x1F13, 0x1F00, BIOS_LETTER},  // s
    {0x20,          0x2064, 0x2044, 0x2004, 0x2000, BIOS_LETTER},  // d
    {0x21,          0x2166, 0x2146, 0x2106, 0x2100, BIOS_LETTER},  // f
    {0x22,          0x2267, 0x2247, 0x2207, 0x2200, BIOS_LETTER},  // g
    {0x23,          0x2368, 0x2348, 0x2308, 0x2300, BIOS_LETTER},  // h
    {0x24,          0x246A, 0x244A, 0x240A, 0x2400, BIOS_LETTER},  // j
    {0x25,          0x256B, 0x254B, 0x250B, 0x2500, BIOS_LETTER},  // k
    {0x26,          0x266C, 0x264C, 0x260C, 0x2600, BIOS_LETTER},  // l
    {0x27,          0x273B, 0x273A, 0,      0x2700, 0},  // ; :
    {0x28,          0x2827, 0x2822, 0,      0x2800, 0},  // ' "
    {0x29,          0x2960, 0x297E, 0,      0x2900, 0},  // ` ~
    {0x2B,          0x2B5C, 0x2B7C, 0x2B1C, 0x2B00, 0},  // \ |
    {0x2C,          0x2C7A, 0x2C5A, 0x2C1A, 0x2C00, BIOS_LETTER},  // z
    {0x2D,          0x2D78, 0x2D58, 0x2D18, 0x2D00, BIOS_LETTER},  // x
    {0x2E,          0x2E63, 0x2E43, 0x2E03, 0x2E00, BIOS_LETTER},  // c
    {0x2F,          0x2F76, 0x2F56, 0x2F16, 0x2F00, BIOS_LETTER},  // v
    {0x30,          0x3062, 0x3042, 0x3002, 0x3000, BIOS_LETTER},  // b
    {0x31,          0x316E, 0x314E, 0x310E, 0x3100, BIOS_LETTER},  // n
    {0x32,          0x326D, 0x324D, 0x320D, 0x3200, BIOS_LETTER},  // m
    {0x33,          0x332C, 0x333C, 0,      0x3300, 0},  // , <
    {0x34,          0x342E, 0x343E, 0,      0x3400, 0},  // . >
    {0x35,          0x352F, 0x353F, 0,      0x3500, 0},  // / ?
    {KEY_PAD_STAR,  0x372A, 0x372A, 0x9600, 0x3700, 0},
    {KEY_SPACE,     0x3920, 0x3920, 0x3920, 0x3920, 0},
    {0x3B,          0x3B00, 0x5400, 0x5E00, 0x6800, 0},  // F1
    {0x3C,          0x3C00, 0x5500, 0x5F00, 0x6900, 0},
    {0x3D,          0x3D00, 0x5600, 0x6000, 0x6A00, 0},
    {0x3E,          0x3E00, 0x5700, 0x6100, 0x6B00, 0},
    {0x3F,          0x3F00, 0x5800, 0x6200, 0x6C00, 0},
    {0x40,          0x4000, 0x5900, 0x6300, 0x6D00, 0},
    {0x41,          0x4100, 0x5A00, 0x6400, 0x6E00, 0},
    {0x42,          0x4200, 0x5B00, 0x6500, 0x6F00, 0},
    {0x43,          0x4300, 0x5C00, 0x6600, 0x7000, 0},
    {0x44,          0x4400, 0x5D00, 0x6700, 0x7100, 0},  // F10
    {KEY_PAD_7,     0x4700, 0x4737, 0x7700, 0,      BIOS_KEYPAD},
    {KEY_PAD_8,     0x4800, 0x4838, 0x8D00, 0,      BIOS_KEYPAD},
    {KEY_PAD_9,     0x4900, 0x4939, 0x8400, 0,      BIOS_KEYPAD},
    {KEY_PAD_MINUS, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00, 0},
    {KEY_PAD_4,     0x4B00, 0x4B34, 0x7300, 0,      BIOS_KEYPAD},
    {KEY_PAD_5,     0x4C00, 0x4C35, 0x8F00, 0,      BIOS_KEYPAD},
    {KEY_PAD_6,     0x4D00, 0x4D36, 0x7400, 0,      BIOS_KEYPAD},
    {KEY_PAD_PLUS,  0x4E2B, 0x4E2B, 0x9000, 0x4E00, 0},
    {KEY_PAD_1,     0x4F00, 0x4F31, 0x7500, 0,      BIOS_KEYPAD},
    {KEY_PAD_2,     0x5000, 0x5032, 0x9100, 0,      BIOS_KEYPAD},
    {KEY_PAD_3,     0x5100, 0x5133, 0x7600, 0,      BIOS_KEYPAD},
    {KEY_PAD_0,     0x5200, 0x5230, 0x9200, 0,      BIOS_KEYPAD},
    {KEY_PAD_DOT,   0x5300, 0x532E, 0x9300, 0,      BIOS_KEYPAD},
    {KEY_EXTRA_BACKSLASH, 0x565C, 0x567C, 0, 0,     0},
    {KEY_F11,       0x8500, 0x8700, 0x8900, 0x8B00, 0},
    {KEY_F12,       0x8600, 0x8800, 0x8A00, 0x8C00, 0},
    {KEY_PAD_ENTER, 0xE00D, 0xE00D, 0xE00A, 0xA600, 0},
    {KEY_PAD_SLASH, 0xE02F, 0xE02F, 0x9500, 0xA400, 0},
    {KEY_PRINT_SCREEN, 0,   0,      0x7200, 0,      0},
    {KEY_HOME,      0x47E0, 0x47E0, 0x77E0, 0x9700, 0},
    {KEY_UP,        0x48E0, 0x48E0, 0x8DE0, 0x9800, 0},
    {KEY_PAGE_UP,   0x49E0, 0x49E0, 0x84E0, 0x9900, 0},
    {KEY_LEFT,      0x4BE0, 0x4BE0, 0x73E0, 0x9B00, 0},
    {KEY_RIGHT,     0x4DE0, 0x4DE0, 0x74E0, 0x9D00, 0},
    {KEY_END,       0x4FE0, 0x4FE0, 0x75E0, 0x9F00, 0},
    {KEY_DOWN,      0x50E0, 0x50E0, 0x91E0, 0xA000, 0},
    {KEY_PAGE_DOWN, 0x51E0, 0x51E0, 0x76E0, 0xA100, 0},
    {KEY_INSERT,    0x52E0, 0x52E0, 0x92E0, 0xA200, 0},
    {KEY_DELETE,    0x53E0, 0x53E0, 0x93E0, 0xA300, 0},
};
// clang-format on

const BiosKey* bios_key_find(uint16_t key) {
    // A linear scan in table order where the first row with the key wins, so a key listed twice
    // would leave its later row unreachable.
    for (const BiosKey& k : BIOS_KEYS)
        if (k.key == key) return &k;
    // A key with no row gives null, which bios_key_word turns into the word 0.
    return nullptr;
}

}  // namespace

// Alt outranks Ctrl and Ctrl outranks Shift, and the locks act only on the Shift choice: Ctrl+A
// with Caps Lock on still gives 0x1E01, and Alt+A gives 0x1E00 whatever Shift says.
uint16_t bios_key_word(uint16_t key, const KeyModifiers& modifiers) {
    const BiosKey* k = bios_key_find(key);
    if (!k) return 0;
    // A zero in the chosen column, as the keypad digits have for Alt, comes back as 0 rather than
    // falling through to another column.
    if (modifiers.alt) return k->alt;
    if (modifiers.ctrl) return k->ctrl;
    bool shifted = modifiers.shift;
    // The lock inverts Shift rather than forcing it, so 'q' with Caps Lock on and Shift held gives
    // the unshifted 0x1071.
    if (k->locks == BIOS_LETTER && modifiers.caps_lock) shifted = !shifted;
    // With Num Lock on and no Shift, keypad 7 gives 0x4737, the digit; holding Shift as well
    // returns it to 0x4700.
    if (k->locks == BIOS_KEYPAD && modifiers.num_lock) shifted = !shifted;
    return shifted ? k->shift : k->normal;
}

// Searches only the normal and shift columns, so a character that only a Ctrl or Alt word carries
// is never found; on false, key and shift are left as they were.
bool bios_key_for_ascii(uint8_t ascii, uint16_t& key, bool& shift) {
    // 0xE0 in a grey key's word marks the key, it is no character.
    if (ascii == 0 || ascii == 0xE0) return false;
    // Main keyboard first, so that '*', '-', '+' and '/' name the keys
    // beside the letters rather than the keypad's.
    for (int pass = 0; pass < 2; ++pass) {
        for (const BiosKey& k : BIOS_KEYS) {
            // The keypad digits and dot, the keypad's star, minus and plus, and every key carrying
            // the KEY_GREY bit count as keypad: pass 0 looks only at the other rows, pass 1 only
            // at these.
            bool keypad = k.locks == BIOS_KEYPAD || k.key == KEY_PAD_STAR || k.key == KEY_PAD_MINUS ||
                          k.key == KEY_PAD_PLUS || (k.key & KEY_GREY);
            if (keypad != (pass == 1)) continue;
            // The normal column is tried before shift, so a character that both give, such as
            // Space's 0x20, comes back unshifted. The nonzero test keeps an all-zero word from
            // matching.
            if ((k.normal & 0xFF) == ascii && k.normal != 0) {
                key = k.key;
                shift = false;
                return true;
            }
            // 'A' (0x41) finds no normal word ending in 0x41 and matches 0x1E41 here, giving key
            // 0x1E with Shift.
            if ((k.shift & 0xFF) == ascii && k.shift != 0) {
                key = k.key;
                shift = true;
                return true;
            }
        }
    }
    // No row types the character, as with 0x01, which only the Ctrl word of 'a' holds.
    return false;
}

// Gives 0 to 9 for the keypad's digit keys and -1 for any other key, the keypad dot included.
int bios_keypad_digit(uint16_t key) {
    static const uint16_t PAD_DIGITS[10] = {KEY_PAD_0, KEY_PAD_1, KEY_PAD_2, KEY_PAD_3, KEY_PAD_4,
                                            KEY_PAD_5, KEY_PAD_6, KEY_PAD_7, KEY_PAD_8, KEY_PAD_9};
    for (int d = 0; d < 10; ++d)
        if (PAD_DIGITS[d] == key) return d;
    return -1;
}

// The word goes to keyboard_push split, low byte first and high byte second; nothing here skips
// the word 0 that bios_key_word returns for an unmapped combination.
void bios_key_push(uint16_t word) { keyboard_push(static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)); }
