#pragma once
#include <string>
#include <vector>

// What the X server knows of a program's window, found by the program's
// process and the window's title.  Apart from the tests themselves:
// Xlib's macros clash with GoogleTest.
struct X11WindowFacts {
  bool found = false;
  // The top-left corner on the screen.
  int x = 0;
  int y = 0;
  // The names of the states the window asks the window manager for
  // (_NET_WM_STATE), such as "_NET_WM_STATE_ABOVE".
  std::vector<std::string> states;
  // Whether the window asks for no frame (_MOTIF_WM_HINTS).
  bool undecorated = false;
};

X11WindowFacts windowFacts(int pid, const std::string& title);

// The keyboard focus given to the window, as a window manager gives it to
// the window the user clicks; false when there is no such window.
bool focusWindow(int pid, const std::string& title);
