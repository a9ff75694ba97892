#pragma once
// The player's X connection: what happens when it ends under the player
// (the X server or an SSH tunnel gone, the client killed, the user logged
// out) and when another program destroys one of its windows.  Xlib's own
// handlers print and call exit() from inside whatever call met the
// problem, the buffer swap included.
#include <string>

struct SDL_Window;
union SDL_Event;

namespace platform {

// Receives the lines that say what became of the X connection, for the
// log.  nullptr removes it.
using DisplayReporter = void (*)(const std::string& line);
void setDisplayReporter(DisplayReporter reporter);

// Puts the player's handlers in place of Xlib's for the connection of
// SDL's window (again after a toolkit put its own there):
// - the connection lost: the reporter's line, the same on standard error,
//   and the process ends at once with -1, running nothing of the program's
//   clean-up (which would draw on the connection that is gone);
// - a protocol error about a window that no longer exists: the window is
//   marked destroyed (no line; what still uses it fails harmlessly);
// - any other protocol error: one line for each kind, and the player goes
//   on; errors of other connections go to the handler that was there.
// Does nothing off X11.
void watchX11Connection(SDL_Window* window);
void rewatchX11Connection();

// Whether a system event tells that a window was destroyed; that window's
// X id in nativeWindow.
bool windowDestroyedBy(const SDL_Event& event, unsigned long& nativeWindow);

}  // namespace platform
