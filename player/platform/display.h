#pragma once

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

// The desktop mode of the display a new window starts on (windows are
// placed at the top-left of the first display).  False without a display.
bool currentDisplayMode(DisplayMode& mode);

}  // namespace platform
