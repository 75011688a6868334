// The four show programs: start-up, the loop until a key, shut-down.
// picshow1 and picshow2 run the same code with other stored data.
#pragma once

#include <cstdint>

constexpr uint32_t SHOW_PICTURE_BYTES = 64000;     // 200 rows of 320, top row first
constexpr uint32_t SHOW_TEXT_SCREEN_BYTES = 8000;  // 50 rows of 80 character/attribute pairs
constexpr uint16_t SHOW_MODE_GRAPHICS = 0x0013;    // 320x200, 256 colours
constexpr uint16_t SHOW_MODE_TEXT = 0x0003;        // 80x25 text
constexpr int SHOW_EXIT_NO_MEMORY = 1;

// The data a show carries inside its program.  The palette is written at
// run time (the picture shows clear it, textshow's walk moves it); the
// rest is only read.
struct ShowData {
    const uint8_t* song;
    uint32_t song_size;
    uint8_t* palette;            // 768 bytes
    const uint8_t* picture;      // 64000 bytes, picture shows only
    const uint8_t* text_screen;  // 8000 bytes, textshow only
};

enum ShowKind : uint8_t { SHOW_PICTURE, SHOW_TEXT };

// State of the running show: its kind (which order its shut-down takes)
// and its 768-byte buffer.
extern ShowKind show_kind;
extern uint8_t* show_buffer;

void shows_init();
// Frees what the running show allocated.
void shows_release();

// Each program's whole run; the result is the exit status.
int picshow_run(const ShowData& data);
int cycleshow_run(const ShowData& data);
int textshow_run(const ShowData& data);
