#pragma once
#include <SDL.h>

#include <vector>

// A CARDINAL property of an SDL window as the X server holds it (one value
// to a long); empty when the window has none or is not on X11.  Apart from
// the tests themselves: Xlib's macros clash with GoogleTest.
std::vector<unsigned long> cardinalWindowProperty(SDL_Window* window, const char* name);
