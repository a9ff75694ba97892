#pragma once
#include <vector>

#include "player/platform/window_handle.h"

// SDL's video subsystem and the desktop's display mode.
namespace platform {

// Starts video once (windows start it themselves); false without a display.
bool startVideo();
// Destroys no window: call it once every window is gone.  Leaves any
// fullscreen first, so the desktop is as it was.
void stopVideo();
bool isVideoStarted();

struct DisplayMode {
  int width = 0;
  int height = 0;
};

// The desktop mode of the display a window placed at the desktop point
// (x, y) opens on.  False without a display.
bool currentDisplayMode(DisplayMode& mode, int x = 0, int y = 0);
// That display's index (SDL's numbering); -1 without a display.
int displayIndexAt(int x, int y);

// The refresh rate of the display the window is on, in hertz, as SDL
// reports it; 0 when SDL does not know it or the window is not on the
// display.
int refreshRate(WindowHandle window);

// A display's place on the desktop.
struct DisplayBounds {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The index of the display holding the point, else of the one nearest to
// it (as a window manager moves a window placed off every display); -1
// without displays.
int displayHolding(const std::vector<DisplayBounds>& displays, int x, int y);

}  // namespace platform
