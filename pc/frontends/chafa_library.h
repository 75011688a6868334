// The terminal graphics library (chafa), opened at run time like SDL2, so
// a program starts where it is missing and draws half blocks instead.  Its
// types are opaque here; the values below are those of its stable ABI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ChafaCanvasConfig;
struct ChafaCanvas;
struct ChafaTermDb;
struct ChafaTermInfo;
// GLib's growing string, as the library hands back printed output.
struct ChafaGString {
    char* str;
    size_t len;
    size_t allocated_len;
};

constexpr int CHAFA_CANVAS_MODE_TRUECOLOR = 0;
constexpr int CHAFA_PIXEL_MODE_SYMBOLS = 0;
constexpr int CHAFA_PIXEL_MODE_SIXELS = 1;
constexpr int CHAFA_PIXEL_MODE_KITTY = 2;
constexpr int CHAFA_PIXEL_MODE_ITERM2 = 3;
constexpr int CHAFA_PIXEL_RGB8 = 8;

// Every function the terminal uses, with its C name.
#define CHAFA_LIBRARY_FUNCTIONS(X)                                                                               \
    X(config_new, "chafa_canvas_config_new", ChafaCanvasConfig* (*)())                                           \
    X(config_unref, "chafa_canvas_config_unref", void (*)(ChafaCanvasConfig*))                                   \
    X(config_set_geometry, "chafa_canvas_config_set_geometry", void (*)(ChafaCanvasConfig*, int, int))           \
    X(config_set_cell_geometry, "chafa_canvas_config_set_cell_geometry", void (*)(ChafaCanvasConfig*, int, int)) \
    X(config_set_canvas_mode, "chafa_canvas_config_set_canvas_mode", void (*)(ChafaCanvasConfig*, int))          \
    X(config_set_pixel_mode, "chafa_canvas_config_set_pixel_mode", void (*)(ChafaCanvasConfig*, int))            \
    X(canvas_new, "chafa_canvas_new", ChafaCanvas* (*)(const ChafaCanvasConfig*))                                \
    X(canvas_unref, "chafa_canvas_unref", void (*)(ChafaCanvas*))                                                \
    X(canvas_draw_all_pixels, "chafa_canvas_draw_all_pixels",                                                    \
      void (*)(ChafaCanvas*, int, const uint8_t*, int, int, int))                                                \
    X(canvas_print, "chafa_canvas_print", ChafaGString* (*)(ChafaCanvas*, ChafaTermInfo*))                       \
    X(canvas_get_char_at, "chafa_canvas_get_char_at", uint32_t (*)(ChafaCanvas*, int, int))                      \
    X(canvas_get_colors_at, "chafa_canvas_get_colors_at", void (*)(ChafaCanvas*, int, int, int*, int*))          \
    X(term_db_get_default, "chafa_term_db_get_default", ChafaTermDb* (*)())                                      \
    X(term_db_get_fallback_info, "chafa_term_db_get_fallback_info", ChafaTermInfo* (*)(ChafaTermDb*))            \
    X(term_info_unref, "chafa_term_info_unref", void (*)(ChafaTermInfo*))                                        \
    X(string_free, "g_string_free", char* (*)(ChafaGString*, int))

// Names a function pointer type written out in full.
template <typename T>
using ChafaFunction = T;

struct ChafaLibrary {
    void* handle = nullptr;
#define CHAFA_LIBRARY_MEMBER(member, symbol, type) ChafaFunction<type> member = nullptr;
    CHAFA_LIBRARY_FUNCTIONS(CHAFA_LIBRARY_MEMBER)
#undef CHAFA_LIBRARY_MEMBER
};

// Opens the library `name` (a soname or a path) into `library`; false with
// the reason in `why` when it cannot be opened or lacks a function
// (version 1.8 or later is needed).  The library stays loaded until the
// process ends: it runs threads of its own, which must not lose their code.
bool chafa_library_open(const std::string& name, ChafaLibrary& library, std::string& why);
