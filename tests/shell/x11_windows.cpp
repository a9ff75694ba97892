/*
 * Searches the X window tree for a program's window and describes the one under the pointer. Both
 * read titles and process ids through propertyOf, where a missing property becomes an empty
 * string. Windows can vanish between two requests, so the error handler has to be installed first
 * and failed requests are taken as "no such window".
 */
#include "tests/shell/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <sstream>

namespace {

// Xlib ignores the returned value; returning at all is what keeps the program running.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// The property's bytes, empty when the window has none of that type.
std::string propertyOf(Display* display, Window window, const char* name, Atom type, long length) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string bytes;
  // The length counts 32-bit units, so 1024 reads at most 4096 bytes. False leaves the property on
  // the window.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False, type, &actualType,
                         &format, &count, &after, &data) == Success &&
      data) {
    // 32-bit items come as longs.
    bytes.assign(reinterpret_cast<char*>(data), count * (format == 32 ? sizeof(long) : format / 8));
    XFree(data);
  }
  return bytes;
}

std::string titleOf(Display* display, Window window) {
  // The UTF-8 title is preferred; a window without one, or with an empty one, is asked for its
  // older WM_NAME.
  std::string title = propertyOf(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 1024);
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

long pidOf(Display* display, Window window) {
  const std::string bytes = propertyOf(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
  long pid = -1;
  // One item arrives as a whole long. A window that names no process keeps -1, which matches no
  // real process id.
  if (bytes.size() == sizeof(long)) std::memcpy(&pid, bytes.data(), sizeof pid);
  return pid;
}

// The mapped window of that process with that title, searched through the
// whole tree.
Window findWindow(Display* display, Window under, int pid, const std::string& title) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A window that has gone ends only this branch; the caller goes on with its siblings.
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        titleOf(display, children[i]) == title && pidOf(display, children[i]) == pid) {
      found = children[i];
    } else {
      // Runs for hidden windows too, and for those with another title or process, since the one
      // sought may lie deeper, as inside a window manager's frame. The first match stops the
      // search at each level.
      found = findWindow(display, children[i], pid, title);
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

// The handler holds for the whole process and all its displays, replacing the one set before.
void ignoreXErrorsOfGoneWindows() { XSetErrorHandler(ignoreXErrors); }

unsigned long findWindowOf(_XDisplay* display, int pid, const std::string& title) {
  return findWindow(display, DefaultRootWindow(display), pid, title);
}

std::string describeWindowUnderPointer(_XDisplay* display) {
  Window root = 0;
  Window child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int buttons = 0;
  std::ostringstream text;
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &buttons)) {
    return "the pointer is on another screen";
  }
  text << "the pointer at (" << rootX << ", " << rootY << ") is over ";
  XWindowAttributes attributes;
  // The pointer query gives child 0 over the bare root; a window that vanished since then reads as
  // "nothing" too.
  if (!child || !XGetWindowAttributes(display, child, &attributes)) {
    text << "nothing";
    return text.str();
  }
  // Without a window manager the top-level window is the program's own.
  text << "\"" << titleOf(display, child) << "\" of process " << pidOf(display, child) << " at (" << attributes.x
       << ", " << attributes.y << ") " << attributes.width << " x " << attributes.height;
  return text.str();
}
