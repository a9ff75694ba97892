#pragma once
#include "player/platform/window_handle.h"

class TGraphics;

// A shown window of windowWidth x windowHeight client pixels that ignores
// its messages, with the device initialised on it for a game picture of
// gameWidth x gameHeight and sized to the window.  window is left null
// when it cannot be made; false when either step fails.
bool openDeviceWindow(TGraphics& device, int gameWidth, int gameHeight, int windowWidth, int windowHeight,
                      platform::WindowHandle& window);
