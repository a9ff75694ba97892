#pragma once
// A game controller in this process on a real OpenGL device and game window
// of the test display, as the player program sets them up.
#include <gtest/gtest.h>

#include <cstdint>

class TGraphics;

class GlGameTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The device the game draws with; the plain OpenGL device unless a test
  // watches what it draws.
  virtual TGraphics* makeDevice();
};

// Within a step of software OpenGL's rounding, per colour channel.
bool nearColor(uint32_t a, uint32_t b);
