/*
 * Remembers the wanted pointer state at all times, but passes it to SDL only once video has
 * started.
 */
#include "player/platform/window_cursor.h"

#include <SDL.h>

#include "player/platform/display.h"

namespace platform {

namespace {
bool gCursorShown = true;
}

void showSystemCursor(bool show) {
  gCursorShown = show;
  if (isVideoStarted()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool isSystemCursorShown() { return gCursorShown; }

}  // namespace platform
