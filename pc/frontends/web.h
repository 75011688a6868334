// The web face and the page around it (web/library_web.js): what the
// stand-in PC asks of the page, and what the page hands back.
#pragma once

#include <chrono>
#include <cstdint>

// The modifiers of a key from the page, in bits 16 and up of its word.
constexpr uint32_t WEB_KEY_SHIFT = 1;
constexpr uint32_t WEB_KEY_CTRL = 2;
constexpr uint32_t WEB_KEY_ALT = 4;
constexpr uint32_t WEB_KEY_CAPS_LOCK = 8;
constexpr uint32_t WEB_KEY_NUM_LOCK = 16;

extern "C" {
// Draws `width` by `height` RGBA pixels on the page's canvas.
void web_page_show(const uint8_t* rgba, uint32_t width, uint32_t height, const char* mode_name);
// Up to `most` keys typed since the last call: each the key's make code
// (bios_keys.h) in the low 16 bits, the modifiers above.
int web_page_take_keys(int32_t* keys, int most);
void web_page_notice(const char* text);
// One FM register write at `time_ms` of virtual time, for the page's sound.
void web_page_fm_write(double time_ms, int reg, int value);
// Sends the writes gathered so far to the sound.
void web_page_fm_flush();
void web_page_fm_volume(int percent, int muted);
}

// How long the program has run since it last gave the page a turn.
std::chrono::steady_clock::duration web_busy_for();
