// The keys that the frontend keeps for itself, the same in the window and
// in the terminal: Alt+Enter (full screen), Ctrl+F5 (screenshot), Ctrl+F8
// (sound off and on), Ctrl+Break; every other key goes to the BIOS as the
// keyboard sent it.
#include "../fm/fm.h"
#include "../machine.h"
#include "frontends.h"

KeyEvent frontend_key(uint16_t key, const KeyModifiers& modifiers) {
    bool ctrl_only = modifiers.ctrl && !modifiers.alt && !modifiers.shift;
    if (ctrl_only && key == KEY_F1 + 4) return {KeyAction::screenshot, 0};
    if (ctrl_only && key == KEY_F1 + 7) return {KeyAction::mute, 0};
    if (modifiers.alt && !modifiers.ctrl && key == KEY_ENTER) return {KeyAction::fullscreen, 0};
    // Break: Ctrl+Pause on the enhanced keyboard, Ctrl+Scroll Lock on the old one.
    if (modifiers.ctrl && (key == KEY_PAUSE || key == KEY_SCROLL_LOCK)) return {KeyAction::break_request, 0};
    uint16_t word = bios_key_word(key, modifiers);
    return word ? KeyEvent{KeyAction::bios, word} : KeyEvent{};
}

bool frontend_key_act(const KeyEvent& event) {
    if (event.action != KeyAction::none) frontend_wake();
    switch (event.action) {
    case KeyAction::none: return true;
    case KeyAction::bios: bios_key_push(event.word); return true;
    case KeyAction::break_request: keyboard_break(); return true;
    case KeyAction::screenshot: frontend_screenshot(); return true;
    case KeyAction::mute: fm_audio_toggle_mute(); return true;
    case KeyAction::fullscreen: return false;
    }
    return false;
}
