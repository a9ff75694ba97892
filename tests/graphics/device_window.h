#pragma once
#include <memory>

#include "player/platform/window_handle.h"

class TGraphics;

// A shown window of windowWidth x windowHeight client pixels that ignores
// its messages, with the device initialised on it for a game picture of
// gameWidth x gameHeight and sized to the window.  window is left null
// when it cannot be made; false when either step fails.
bool openDeviceWindow(TGraphics& device, int gameWidth, int gameHeight, int windowWidth, int windowHeight,
                      platform::WindowHandle& window);

// Resets the graphics globals a device leaves behind (the current device,
// the texture pages, the view) and destroys the window, if any.
void resetDeviceGlobals(platform::WindowHandle& window);

// Cleans the device up and deletes it, then resets as above; either may be
// null.
template <class Device>
void closeDeviceWindow(std::unique_ptr<Device>& device, platform::WindowHandle& window) {
  if (device) device->cleanup();
  device.reset();
  resetDeviceGlobals(window);
}
