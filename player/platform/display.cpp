#include "player/platform/display.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "player/platform/sdl_events.h"
#include "player/platform/sdl_window.h"
#include "player/platform/window.h"

namespace platform {
namespace {
std::atomic<bool> gVideoStarted{false};
}  // namespace

bool startVideo() {
  if (gVideoStarted) return true;
  // The program ends when its window procedure says so, not when SDL
  // thinks the last window went away.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // An X server under load may drop a connection as it is made; a display
  // that is named but refused is tried a few times before giving up.
  const int attempts = SDL_getenv("DISPLAY") ? 5 : 1;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Without a display SDL falls back to a driver that shows nothing and
    // takes no input; unless asked for by name, that is no display at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (!invisible || SDL_getenv("SDL_VIDEODRIVER")) {
      gVideoStarted = true;
      return true;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_SetError("no display");
  return false;
}

void stopVideo() {
  if (!gVideoStarted) return;
  restoreDesktop();
  gVideoStarted = false;
  resetSdlEventTranslation();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // With nothing else of SDL in use, its helpers (D-Bus among them) go too.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool isVideoStarted() { return gVideoStarted; }

int displayIndexAt(int x, int y) {
  if (!startVideo()) return -1;
  std::vector<DisplayBounds> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(i, &r) != 0) r = {};
    displays.push_back({r.x, r.y, r.w, r.h});
  }
  return displayHolding(displays, x, y);
}

int refreshRate(WindowHandle window) {
  constexpr int kUnknown = 0;
  const auto* real = isWindow(window) ? dynamic_cast<const SdlWindow*>(window) : nullptr;
  if (!real) return kUnknown;
  const int display = SDL_GetWindowDisplayIndex(real->sdlWindow());
  SDL_DisplayMode mode{};
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return kUnknown;
  return mode.refresh_rate;
}

bool currentDisplayMode(DisplayMode& mode, int x, int y) {
  const int display = displayIndexAt(x, y);
  SDL_DisplayMode desktop{};
  if (display < 0 || SDL_GetDesktopDisplayMode(display, &desktop) != 0) return false;
  mode = {desktop.w, desktop.h};
  return true;
}

int displayHolding(const std::vector<DisplayBounds>& displays, int x, int y) {
  int nearest = -1;
  int64_t nearestDistance = 0;
  for (size_t i = 0; i < displays.size(); ++i) {
    const DisplayBounds& d = displays[i];
    if (d.width <= 0 || d.height <= 0) continue;
    // How far the point lies outside the display on each axis.
    const int64_t dx = x < d.x ? int64_t{d.x} - x : (x >= d.x + d.width ? int64_t{x} - (d.x + d.width - 1) : 0);
    const int64_t dy = y < d.y ? int64_t{d.y} - y : (y >= d.y + d.height ? int64_t{y} - (d.y + d.height - 1) : 0);
    const int64_t distance = dx * dx + dy * dy;
    if (nearest < 0 || distance < nearestDistance) {
      nearest = static_cast<int>(i);
      nearestDistance = distance;
    }
  }
  return nearest;
}

}  // namespace platform
