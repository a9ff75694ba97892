#include "player/platform/display.h"

#include <SDL.h>

#include <atomic>

#include "player/platform/sdl_events.h"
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
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // Without a display SDL falls back to a driver that shows nothing and
  // takes no input; unless asked for by name, that is no display at all.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
  if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError("no display");
    return false;
  }
  gVideoStarted = true;
  return true;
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

bool currentDisplayMode(DisplayMode& mode) {
  if (!startVideo()) return false;
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
  mode = {desktop.w, desktop.h};
  return true;
}

}  // namespace platform
