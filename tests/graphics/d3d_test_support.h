#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/graphics/graphics_d3d.h"
#include "player/platform/d3d9like/d3d9like.h"
#include "player/platform/window.h"
#include "tests/graphics/image_files.h"
#include "tests/support/log_capture.h"


// The Direct3D device on the layer's memory backend with a journal, on a
// null window of 640 x 480; the device's log is captured.
class D3DRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh device, script, log and window, as at the start of a test.
  void restart();
  bool open(bool fullscreen = false);
  // One frame: begin, end.
  bool frame();
  // A width x height image of one 0xAARRGGBB colour, uploaded.
  TImageHandle uploadSolid(int width, int height, uint32_t argb, bool alphaBlend = false);
  static platform::Direct3DTexture* firstTexture(TImageHandle sprite);
  // A texture pixel as 0xAARRGGBB.
  static uint32_t pixelOf(const platform::Direct3DTexture* texture, int x, int y);
  static int count(const std::string& text, const std::string& part);

  std::shared_ptr<platform::Direct3DScript> script;
  std::unique_ptr<TGraphicsD3D> device;
  std::unique_ptr<LogCapture> log;
  platform::WindowHandle window = nullptr;

 private:
  void stop();
};
