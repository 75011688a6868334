// SDL2, opened at run time: the window and the sound call it through the
// table below, so a program starts on a machine without SDL2 and carries on
// in the terminal or silent.
#pragma once

#include <SDL.h>

// Every SDL function the window and the sound use.
// clang-format off
#define SDL_LIBRARY_FUNCTIONS(X)                                                                      \
    X(GetError) X(SetHint) X(InitSubSystem) X(QuitSubSystem)                                          \
    X(CreateWindow) X(DestroyWindow) X(SetWindowTitle) X(SetWindowMinimumSize) X(SetWindowFullscreen) \
    X(GetDisplayBounds) X(GetDisplayUsableBounds) X(GetWindowDisplayIndex) X(GetWindowDisplayMode)    \
    X(SetWindowBordered)                                                                              \
    X(GetWindowPosition) X(SetWindowPosition) X(GetWindowSize) X(SetWindowSize) X(RaiseWindow)       \
    X(GetWindowSurface) X(UpdateWindowSurfaceRects) X(FillRect) X(ConvertPixels)                     \
    X(StopTextInput) X(PumpEvents) X(PeepEvents)                                                      \
    X(OpenAudioDevice) X(CloseAudioDevice) X(PauseAudioDevice) X(QueueAudio) X(GetQueuedAudioSize)
// clang-format on

struct SdlLibrary {
#define SDL_LIBRARY_MEMBER(name) decltype(&SDL_##name) name;
    SDL_LIBRARY_FUNCTIONS(SDL_LIBRARY_MEMBER)
#undef SDL_LIBRARY_MEMBER
};

// The library named by the configuration (DOSPC_SDL_LIBRARY, SDL2's usual
// soname by default), opened on first use.  Null when it cannot be opened
// or lacks a function; the first such answer says so on standard error,
// with what to install, and later ones stay quiet.
const SdlLibrary* sdl_library();
// Keeps the sound library under SDL (ALSA) from printing its own errors on
// standard error while SDL looks for a device: where there is none, the
// one line the sound gives is enough.
void sdl_quiet_audio_errors();
