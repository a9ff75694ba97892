#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "player/graphics/graphics_opengl.h"
#include "player/platform/window_handle.h"

// The OpenGL device in a real window of width x height as the current
// device, with a view of the whole window; skipped without a display
// (failed when QUELP_REQUIRE_DISPLAY is set).
class GlFrameTest : public testing::Test {
 protected:
  GlFrameTest(int width, int height) : mWidth(width), mHeight(height) {}
  void SetUp() override;
  void TearDown() override;
  // What holds pictures of the device goes here, before the device.
  virtual void releasePictures() {}
  // The frame last shown, as the device's snapshot of it: 0xRRGGBB
  // pixels, top row first.
  std::vector<uint32_t> shownFrame();
  uint32_t pixelOf(const std::vector<uint32_t>& frame, int x, int y) const {
    return frame[static_cast<size_t>(y) * mWidth + x];
  }

  std::unique_ptr<TGraphicsOpenGL> device;
  platform::WindowHandle window = nullptr;

 private:
  int mWidth;
  int mHeight;
};
