// The keys that the frontend keeps for itself, the same in the window and
// in the terminal: Alt+Enter and Ctrl with a function key or Break; every
// other key goes to the BIOS as the keyboard sent it.  Ctrl+F-keys are rare
// in DOS programs, which is why the stand-in takes them.
#include "../fm/fm.h"
#include "../machine.h"
#include "../message.h"
#include "frontends.h"

namespace {

struct KeptKey {
    uint16_t key;
    KeyAction action;
};

// With Ctrl alone.
const KeptKey CTRL_KEYS[] = {
    {KEY_F1, KeyAction::help},           {KEY_F1 + 4, KeyAction::screenshot},
    {KEY_F1 + 7, KeyAction::mute},       {KEY_F1 + 8, KeyAction::volume_down},
    {KEY_F1 + 9, KeyAction::volume_up},  {KEY_F11, KeyAction::whole_pixels},
    {KEY_F12, KeyAction::square_pixels},
};

// The sound's state after a key changed it.
void notice_sound(FrontendNotice notice) {
    char text[48];
    if (fm_audio_muted()) std::snprintf(text, sizeof text, "sound off (Ctrl+F8)");
    else std::snprintf(text, sizeof text, "volume %d%%", fm_audio_volume());
    notice(text);
}

void show_key_help(FrontendNotice notice) {
    std::string line = "keys:";
    for (int i = 0; i < FRONTEND_KEY_HELP_COUNT; ++i) {
        message_line("%s", FRONTEND_KEY_HELP[i]);
        line += i ? ", " : " ";
        line += FRONTEND_KEY_HELP[i];
    }
    notice(line);
}

}  // namespace

const char* const FRONTEND_KEY_HELP[] = {
    "Alt+Enter full screen", "Ctrl+F1 these keys",         "Ctrl+F5 screenshot",
    "Ctrl+F8 sound off/on",  "Ctrl+F9 volume down",        "Ctrl+F10 volume up",
    "Ctrl+F11 whole pixels", "Ctrl+F12 4:3/square pixels", "Ctrl+Break break",
};
const int FRONTEND_KEY_HELP_COUNT = sizeof FRONTEND_KEY_HELP / sizeof FRONTEND_KEY_HELP[0];

KeyEvent frontend_key(uint16_t key, const KeyModifiers& modifiers) {
    uint16_t word = bios_key_word(key, modifiers);
    bool ctrl_only = modifiers.ctrl && !modifiers.alt && !modifiers.shift;
    if (ctrl_only)
        for (const KeptKey& kept : CTRL_KEYS)
            if (kept.key == key) return {kept.action, word};
    if (modifiers.alt && !modifiers.ctrl && key == KEY_ENTER) return {KeyAction::fullscreen, word};
    // Break: Ctrl+Pause on the enhanced keyboard, Ctrl+Scroll Lock on the old one.
    if (modifiers.ctrl && (key == KEY_PAUSE || key == KEY_SCROLL_LOCK)) return {KeyAction::break_request, 0};
    return word ? KeyEvent{KeyAction::bios, word} : KeyEvent{};
}

bool frontend_key_act(const KeyEvent& event, FrontendNotice notice) {
    if (event.action != KeyAction::none) frontend_wake();
    switch (event.action) {
    case KeyAction::none: return true;
    case KeyAction::bios: bios_key_push(event.word); return true;
    case KeyAction::break_request: keyboard_break(); return true;
    case KeyAction::screenshot: frontend_screenshot(); return true;
    case KeyAction::mute:
        fm_audio_toggle_mute();
        notice_sound(notice);
        return true;
    case KeyAction::volume_down:
        fm_audio_volume_step(-1);
        notice_sound(notice);
        return true;
    case KeyAction::volume_up:
        fm_audio_volume_step(+1);
        notice_sound(notice);
        return true;
    case KeyAction::help: show_key_help(notice); return true;
    case KeyAction::fullscreen:
    case KeyAction::whole_pixels:
    case KeyAction::square_pixels: return false;
    }
    return false;
}
