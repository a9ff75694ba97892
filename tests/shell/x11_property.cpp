/*
 * Reads a CARDINAL property of an SDL window over SDL's own X connection, giving an empty vector
 * on failure.
 */
#include "tests/shell/x11_property.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

std::vector<unsigned long> cardinalWindowProperty(SDL_Window* window, const char* name) {
  SDL_SysWMinfo info;
  // SDL checks this version and refuses the query when it is not filled in.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  Display* display = info.info.x11.display;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, info.info.x11.window, XInternAtom(display, name, False), 0, 1L << 20, False,
                         XA_CARDINAL, &type, &format, &count, &left, &data) != Success ||
      !data)
    return {};
  // Xlib hands over 32-bit items as longs, even where a long has 64 bits.
  const auto* values = reinterpret_cast<const unsigned long*>(data);
  std::vector<unsigned long> result(values, values + count);
  XFree(data);
  return result;
}
