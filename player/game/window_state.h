#pragma once
#include <cstdint>

#include "player/platform/window_handle.h"

// What the shell knows of the game window.  The engine keeps a pointer to
// the shell's one instance.  The mouse position is in game pixels (already
// multiplied by the mouse scale).
struct TWindowState {
  int width = 0;
  int height = 0;
  uint8_t fullscreen = 1;
  platform::WindowHandle window = nullptr;
  int pendingMouseEvent = 0;
  int mouseX = 0;
  int mouseY = 0;
  float mouseScale = 1.0f;
};

// The mouse-event codes the window procedure and the main loop hand to the
// engine.
enum TMouseEventCode : int {
  kMouseNone = 0,
  kMouseMoved = 1,
  kMouseLeftDoubleClick = 2,
  kMouseLeftDown = 3,
  kMouseLeftUp = 4,
  kMouseLeftUpAfterHold = 5,
  kMouseHoldReached = 6,
  kMouseRightDoubleClick = 7,
  kMouseRightDown = 8,
  kMouseRightUp = 9,
};
