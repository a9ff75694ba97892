/*
 * Opens a real platform window with a device on it for tests, and clears the shared graphics state
 * afterwards. Opening stops at the first step that fails.
 */
#include "tests/graphics/device_window.h"

#include "player/graphics/current_view.h"
#include "player/graphics/graphics.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/window.h"
#include "tests/graphics/mesa_driver_pin.h"

namespace {
platform::MessageResult quietProcedure(platform::WindowHandle, uint32_t, platform::WParam, platform::LParam) {
  return 0;
}
}  // namespace

bool openDeviceWindow(TGraphics& device, int gameWidth, int gameHeight, int windowWidth, int windowHeight,
                      platform::WindowHandle& window) {
  window = platform::createWindow({quietProcedure, false}, {"device", 0, 0, windowWidth, windowHeight,
                                                           platform::WindowStyle::Overlapped});
  if (!window) return false;
  window->show();
  // On failure here the window stays open and set, so the caller still has to close it.
  if (!device.initialize(gameWidth, gameHeight, false, window, window, nullptr)) return false;
  keepMesaDriverLoaded();
  device.resize(windowWidth, windowHeight);
  return true;
}

void resetDeviceGlobals(platform::WindowHandle& window) {
  resetGraphicsDevicesForTests();
  resetTexturePagesForTests();
  resetCurrentViewForTests();
  // The window goes after the globals are reset; clearing the caller's handle makes a second call
  // skip the destruction.
  if (window) platform::destroyWindow(window);
  window = nullptr;
}
