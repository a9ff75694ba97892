/*
 * Tells when an X11 window becomes covered: watchWindowCover() selects the server's visibility
 * events, SDL passes them on as system events, and coverChangeOf() reads them.
 */
#include "player/platform/x11_visibility.h"

#include <SDL_syswm.h>

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
unsigned long watchWindowCover(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills info, so it has to be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return 0;
  // SDL's own events stay selected.
  XSelectInput(info.info.x11.display, info.info.x11.window, attributes.your_event_mask | VisibilityChangeMask);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return info.info.x11.window;
}

CoverChange coverChangeOf(const SDL_Event& event, unsigned long& nativeWindow) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return CoverChange::Unchanged;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != VisibilityNotify) return CoverChange::Unchanged;
  nativeWindow = x.xvisibility.window;
  // A partly covered window counts as Uncovered, since some of it still shows. nativeWindow is
  // written only when a visibility event was found.
  return x.xvisibility.state == VisibilityFullyObscured ? CoverChange::Covered : CoverChange::Uncovered;
}
#else
unsigned long watchWindowCover(SDL_Window*) { return 0; }
CoverChange coverChangeOf(const SDL_Event&, unsigned long&) { return CoverChange::Unchanged; }
#endif

}  // namespace platform
