#pragma once
#include <cstdint>

// What the shell knows of the game window.  The mouse position is in game
// pixels (already multiplied by the mouse scale).
struct TWindowState {
  int width = 0;
  int height = 0;
  uint8_t fullscreen = 1;
  void* window = nullptr;
  int pendingMouseEvent = 0;
  int mouseX = 0;
  int mouseY = 0;
  float mouseScale = 1.0f;
};

extern TWindowState gWindowState;

void resetWindowStateForTests();
