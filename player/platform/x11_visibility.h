#pragma once
// Inside the platform layer only: whether the X server shows any of a
// window.  SDL reports a minimised or hidden window but not one that other
// windows cover completely; without a compositor the X server says so.
#include <SDL.h>

namespace platform {

// Asks the X server to report when the window becomes fully covered or
// visible again, and has SDL hand those reports on.  Returns the window's
// X id; 0 (and nothing done) off X11.
unsigned long watchWindowCover(SDL_Window* window);

enum class CoverChange { Unchanged, Covered, Uncovered };
// What a system event tells about a window's cover; that window's X id in
// nativeWindow.
CoverChange coverChangeOf(const SDL_Event& event, unsigned long& nativeWindow);

}  // namespace platform
