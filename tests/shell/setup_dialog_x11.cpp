/*
 * Finds a process's windows on the X server by title, taps keys in them and measures the screen.
 * Each function opens its own connection, closes it on return and gives false without a display.
 * Only tapKeyInWindow waits for a window; processShowsWindow answers for the moment of the call.
 */
#include "tests/shell/setup_dialog_x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

#include "tests/shell/x11_windows.h"

namespace {

struct Connection {
  Connection() : display(XOpenDisplay(nullptr)) { ignoreXErrorsOfGoneWindows(); }
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
  Display* display;
};

}  // namespace

bool processShowsWindow(int pid, const std::string& title) {
  const Connection connection;
  return connection.display && findWindowOf(connection.display, pid, title) != 0;
}

bool tapKeyInWindow(int pid, const std::string& title, const std::string& key, int milliseconds) {
  const Connection connection;
  Display* display = connection.display;
  if (!display) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  Window window = 0;
  while (!(window = findWindowOf(display, pid, title))) {
    // Checked after a lookup, so even a wait of 0 looks once.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key.c_str()));
  if (!code) return false;
  XRaiseWindow(display, window);
  XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
  // The faked key goes to whichever window has the focus, so the server must have handled the
  // focus change first.
  XSync(display, False);
  bool sent = XTestFakeKeyEvent(display, code, True, CurrentTime);
  // The release stands left of "&&" so that it is sent even when the press failed.
  sent = XTestFakeKeyEvent(display, code, False, CurrentTime) && sent;
  XSync(display, False);
  return sent;
}

bool screenSize(int& width, int& height) {
  const Connection connection;
  if (!connection.display) return false;
  width = DisplayWidth(connection.display, DefaultScreen(connection.display));
  height = DisplayHeight(connection.display, DefaultScreen(connection.display));
  return true;
}
