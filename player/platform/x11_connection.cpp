#include "player/platform/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include "player/platform/sdl_window.h"

namespace platform {

namespace {
DisplayReporter gReporter = nullptr;
}  // namespace

void setDisplayReporter(DisplayReporter reporter) { gReporter = reporter; }

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

constexpr int kExitFailed = 255;
constexpr const char* kConnectionLost = "The connection to the X display was lost.";

Display* gDisplay = nullptr;
// The handler that was in place before ours: errors of other connections
// (GTK's, which traps its own) go on to it.
XErrorHandler gPreviousErrorHandler = nullptr;
// Kinds of error already reported: (error code, request code).
std::mutex gReportedLock;
std::set<std::pair<int, int>>& reportedErrors() {
  static auto& reported = *new std::set<std::pair<int, int>>();
  return reported;
}

int onConnectionLost(Display*) {
  if (gReporter) gReporter(kConnectionLost);
  std::fprintf(stderr, "%s\n", kConnectionLost);
  std::fflush(nullptr);
  std::_Exit(kExitFailed);
}

int onProtocolError(Display* display, XErrorEvent* error) {
  if (display != gDisplay && gPreviousErrorHandler) return gPreviousErrorHandler(display, error);
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    if (SdlWindow* window = SdlWindow::fromNativeId(error->resourceid)) window->setDestroyed();
  }
  // Whatever still refers to a window that was destroyed fails; that says
  // nothing new.
  if (SdlWindow::anyDestroyed()) return 0;
  {
    const std::lock_guard<std::mutex> hold(gReportedLock);
    if (!reportedErrors().insert({error->error_code, error->request_code}).second) return 0;
  }
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  if (gReporter) {
    gReporter("X error: " + std::string(text) + " (request " + std::to_string(error->request_code) + "." +
              std::to_string(error->minor_code) + ", resource " + std::to_string(error->resourceid) + ")");
  }
  return 0;
}

}  // namespace

void watchX11Connection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  gDisplay = info.info.x11.display;
  // A request written to a server that is gone would end the process by
  // SIGPIPE before Xlib could call the handler below.
  std::signal(SIGPIPE, SIG_IGN);
  rewatchX11Connection();
}

void rewatchX11Connection() {
  if (!gDisplay) return;
  const XErrorHandler previous = XSetErrorHandler(onProtocolError);
  if (previous != onProtocolError) gPreviousErrorHandler = previous;
  XSetIOErrorHandler(onConnectionLost);
}

bool windowDestroyedBy(const SDL_Event& event, unsigned long& nativeWindow) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != DestroyNotify) return false;
  nativeWindow = x.xdestroywindow.window;
  return true;
}
#else
void watchX11Connection(SDL_Window*) {}
void rewatchX11Connection() {}
bool windowDestroyedBy(const SDL_Event&, unsigned long&) { return false; }
#endif

}  // namespace platform
