#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/files/picture_reference.h"
#include "player/game/window_state.h"
#include "tests/support/recording_graphics.h"

// What a game test shares: a clock the test moves by hand, the recording
// device as the current device, the message boxes shown, and a window
// creator that makes null windows (no display needed).
class GameTestEnvironment {
 public:
  GameTestEnvironment();
  ~GameTestEnvironment();

  static void advance(uint32_t milliseconds);
  static void setNow(uint32_t milliseconds);

  TRecordingGraphics& device() { return *mDevice; }
  TWindowState state;

  // Each box as "title|text|icon".
  static std::vector<std::string>& boxes();
  // Windows made through the creator, in order.
  static int windowsMade();
  // How many Screen objects the game had loaded when each window was made.
  static std::vector<int>& screensAtWindowCreation();
  // The next window creation fails.
  static void failNextWindow();

 private:
  std::unique_ptr<TRecordingGraphics> mDevice;
};

// The whole picture file of width x height, opaque, at position.
TNamedSprite wholePicture(const std::string& file, int width, int height, const TPoint& position);

// The bounding rectangle of a polygon's points, (-1, -1, -1, -1) for none.
TRect boundingRect(const std::vector<TPoint>& points);
