/*
 * Asks the X server about another process's window over a connection opened and closed within the
 * call. Both public functions install the handler for errors of vanished windows first, since the
 * window may go away between the lookup and later requests. If there is no display or no such
 * window, they return default facts or false.
 */
#include "tests/launcher/x11_window_facts.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "tests/shell/x11_windows.h"

namespace {

// The property as longs (32-bit items come as longs), empty without it.
std::vector<long> longProperty(Display* display, Window window, const char* name, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // Reads at most 64 items; longer properties are cut off there. If the property has another type,
  // the call still succeeds but returns no items, so the result is empty.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type, &actualType, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (format == 32) values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    XFree(data);
  }
  return values;
}

}  // namespace

X11WindowFacts windowFacts(int pid, const std::string& title) {
  X11WindowFacts facts;
  ignoreXErrorsOfGoneWindows();
  Display* display = XOpenDisplay(nullptr);
  if (!display) return facts;
  const Window window = findWindowOf(display, pid, title);
  Window child = 0;
  // Translating the window's own (0, 0) to the root gives its screen position even when a window
  // manager has put it inside a frame.
  if (window && XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &facts.x, &facts.y, &child)) {
    facts.found = true;
    for (long atom : longProperty(display, window, "_NET_WM_STATE", XA_ATOM)) {
      char* name = XGetAtomName(display, static_cast<Atom>(atom));
      if (name) {
        facts.states.emplace_back(name);
        XFree(name);
      }
    }
    // Flags, functions, decorations: bit 1 of the flags says the
    // decorations are given.
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    const std::vector<long> motif = longProperty(display, window, "_MOTIF_WM_HINTS", hints);
    // The size check guards the indexing: {2, 0, 0} counts as undecorated, while {0, 0, 0} does
    // not, as its flags leave the decorations unspecified.
    facts.undecorated = motif.size() >= 3 && (motif[0] & 2) && motif[2] == 0;
  }
  XCloseDisplay(display);
  return facts;
}

bool focusWindow(int pid, const std::string& title) {
  ignoreXErrorsOfGoneWindows();
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Window window = findWindowOf(display, pid, title);
  if (window) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
  }
  XCloseDisplay(display);
  return window != 0;
}
