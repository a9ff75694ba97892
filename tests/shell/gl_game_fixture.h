#pragma once
// A game controller in this process on a real OpenGL device and game window
// of the test display, as the player program sets them up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class TGameController;
class TGraphics;

class GlGameTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The device the game draws with; the plain OpenGL device unless a test
  // watches what it draws.
  virtual TGraphics* makeDevice();
  // The controller the player makes, unless a test watches what it is handed.
  virtual TGameController* makeController();
};

// Within a step of software OpenGL's rounding, per colour channel.
bool nearColor(uint32_t a, uint32_t b);

// A frame as 0xFFRRGGBB pixels, rows top to bottom.
struct TFrame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The bottom-left width x height pixels of the current context's back
// buffer: what is drawn so far, before the swap.
TFrame readBackFrame(int width, int height);
