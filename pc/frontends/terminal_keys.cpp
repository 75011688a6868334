// Keys as a terminal sends them.  A terminal in raw mode sends a character
// as its bytes, Ctrl+letter as a control character, Alt+key as ESC and the
// key, and the cursor, editing and function keys as escape sequences
// (ESC [ ... or ESC O ...) that carry Shift, Alt and Ctrl as a parameter.
#include "frontends.h"

namespace {

constexpr uint8_t ESC = 0x1B;

void emit(std::vector<KeyEvent>& events, uint16_t key, const KeyModifiers& modifiers) {
    KeyEvent event = frontend_key(key, modifiers);
    if (event.action != KeyAction::none) events.push_back(event);
}

// The modifier parameter of xterm's sequences: 1 + Shift (1) + Alt (2) + Ctrl (4).
KeyModifiers sequence_modifiers(int parameter) {
    KeyModifiers m;
    int bits = parameter > 1 ? parameter - 1 : 0;
    m.shift = bits & 1;
    m.alt = bits & 2;
    m.ctrl = bits & 4;
    return m;
}

// "ESC [ n ~": the editing keys and F1-F12 by number.
uint16_t tilde_key(int number) {
    switch (number) {
    case 1:
    case 7: return KEY_HOME;
    case 2: return KEY_INSERT;
    case 3: return KEY_DELETE;
    case 4:
    case 8: return KEY_END;
    case 5: return KEY_PAGE_UP;
    case 6: return KEY_PAGE_DOWN;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return static_cast<uint16_t>(KEY_F1 + number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return static_cast<uint16_t>(KEY_F1 + 5 + number - 17);
    case 23: return KEY_F11;
    case 24: return KEY_F12;
    default: return 0;
    }
}

// The final letter of "ESC [ ... X" and "ESC O X": cursor keys, F1-F4, and
// the keypad in its application mode.
uint16_t letter_key(uint8_t letter) {
    switch (letter) {
    case 'A': return KEY_UP;
    case 'B': return KEY_DOWN;
    case 'C': return KEY_RIGHT;
    case 'D': return KEY_LEFT;
    case 'H': return KEY_HOME;
    case 'F': return KEY_END;
    case 'E': return KEY_PAD_5;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return static_cast<uint16_t>(KEY_F1 + letter - 'P');
    case 'M': return KEY_PAD_ENTER;
    case 'j': return KEY_PAD_STAR;
    case 'k': return KEY_PAD_PLUS;
    case 'm': return KEY_PAD_MINUS;
    case 'o': return KEY_PAD_SLASH;
    case 'n': return KEY_PAD_DOT;
    default: break;
    }
    static const uint16_t PAD[10] = {KEY_PAD_0, KEY_PAD_1, KEY_PAD_2, KEY_PAD_3, KEY_PAD_4,
                                     KEY_PAD_5, KEY_PAD_6, KEY_PAD_7, KEY_PAD_8, KEY_PAD_9};
    if (letter >= 'p' && letter <= 'y') return PAD[letter - 'p'];
    return 0;
}

// One byte that is not part of a sequence: the key that sends it.
void emit_byte(std::vector<KeyEvent>& events, uint8_t byte, bool alt) {
    KeyModifiers m;
    m.alt = alt;
    uint16_t key = 0;
    switch (byte) {
    case 0x08:
    case 0x7F: key = KEY_BACKSPACE; break;
    case 0x09: key = KEY_TAB; break;
    case 0x0D: key = KEY_ENTER; break;
    case ESC: key = KEY_ESC; break;
    case 0x00:
        key = 0x03;
        m.ctrl = true;
        break;  // Ctrl+2 (Ctrl+@)
    case 0x1C:
        key = 0x2B;
        m.ctrl = true;
        break;  // Ctrl+backslash
    case 0x1D:
        key = 0x1B;
        m.ctrl = true;
        break;  // Ctrl+]
    case 0x1E:
        key = 0x07;
        m.ctrl = true;
        break;  // Ctrl+6 (Ctrl+^)
    case 0x1F:
        key = 0x0C;
        m.ctrl = true;
        break;  // Ctrl+- (Ctrl+_)
    default: {
        bool shift = false;
        uint8_t ascii = byte >= 0x01 && byte <= 0x1A ? static_cast<uint8_t>('a' + byte - 1) : byte;
        if (!bios_key_for_ascii(ascii, key, shift)) return;
        m.ctrl = byte <= 0x1A;
        // Alt+key is the key's own Alt code, whatever Shift would have done.
        m.shift = shift && !alt;
    }
    }
    emit(events, key, m);
}

// Parses one CSI sequence at `p` (after "ESC ["); returns its length from
// the ESC, 0 when cut off.
size_t parse_csi(const uint8_t* bytes, size_t count, std::vector<KeyEvent>& events) {
    size_t i = 2;
    // The Linux console's F1-F5: ESC [ [ A to E.
    if (i < count && bytes[i] == '[') {
        if (i + 1 >= count) return 0;
        if (bytes[i + 1] >= 'A' && bytes[i + 1] <= 'E')
            emit(events, static_cast<uint16_t>(KEY_F1 + bytes[i + 1] - 'A'), KeyModifiers{});
        return i + 2;
    }
    int params[4] = {0, 0, 0, 0};
    int n = 0;
    for (; i < count; ++i) {
        uint8_t b = bytes[i];
        if (b >= '0' && b <= '9') {
            if (n < 4 && params[n] < 10000) params[n] = params[n] * 10 + (b - '0');
        } else if (b == ';') {
            ++n;
        } else if (b >= 0x40 && b <= 0x7E) {
            break;
        } else if (b < 0x20 || b > 0x3F) {
            return i;  // not a sequence after all: drop what came
        }
    }
    if (i >= count) return 0;
    uint8_t final_byte = bytes[i];
    if (final_byte == '~') {
        if (uint16_t key = tilde_key(params[0])) emit(events, key, sequence_modifiers(params[1]));
    } else if (final_byte == 'Z') {
        KeyModifiers m;
        m.shift = true;
        emit(events, KEY_TAB, m);
    } else if (uint16_t key = letter_key(final_byte)) {
        emit(events, key, sequence_modifiers(params[1]));
    }
    return i + 1;
}

// Length of a UTF-8 sequence led by `byte`.
size_t utf8_length(uint8_t byte) {
    if (byte >= 0xF0) return 4;
    if (byte >= 0xE0) return 3;
    if (byte >= 0xC0) return 2;
    return 1;
}

}  // namespace

size_t terminal_keys_parse(const uint8_t* bytes, size_t count, bool complete, std::vector<KeyEvent>& events) {
    size_t i = 0;
    while (i < count) {
        const uint8_t* p = bytes + i;
        size_t left = count - i;
        if (p[0] == ESC) {
            if (left == 1) {
                if (!complete) break;
                emit_byte(events, ESC, false);
                i += 1;
            } else if (p[1] == '[') {
                size_t used = parse_csi(p, left, events);
                if (used == 0) {
                    if (!complete) break;
                    used = left;  // a sequence that never finished
                }
                i += used;
            } else if (p[1] == 'O' && left >= 3) {
                if (uint16_t key = letter_key(p[2])) emit(events, key, KeyModifiers{});
                i += 3;
            } else if (p[1] == 'O' && !complete) {
                break;
            } else if (p[1] == ESC || p[1] >= 0x80) {
                // Esc pressed twice, or Esc before a character Alt cannot take.
                emit_byte(events, ESC, false);
                i += 1;
            } else {
                emit_byte(events, p[1], true);
                i += 2;
            }
        } else if (p[0] >= 0x80) {
            // A character beyond ASCII: no key of the US keyboard types it.
            size_t length = utf8_length(p[0]);
            if (left < length && !complete) break;
            i += length < left ? length : left;
        } else {
            emit_byte(events, p[0], false);
            i += 1;
        }
    }
    return i;
}
