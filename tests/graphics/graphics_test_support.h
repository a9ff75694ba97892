#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/files/file_path.h"
#include "player/graphics/current_view.h"
#include "player/graphics/gif_codec.h"
#include "player/graphics/graphics.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_folder.h"

// The colour of pixel (x, y) of the 13 x 11 fixture pattern, 0xAARRGGBB.
inline uint32_t patternColor(int x, int y) {
  const uint32_t r = static_cast<uint32_t>(x * 19);
  const uint32_t g = static_cast<uint32_t>(y * 23);
  const uint32_t b = static_cast<uint32_t>((x * y * 7) % 256);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}
constexpr int kPatternWidth = 13;
constexpr int kPatternHeight = 11;

inline std::string fixturePath(const std::string& name) { return std::string(GRAPHICS_FIXTURES) + "/" + name; }

// A memory image the test owns.
class TestImage {
 public:
  TestImage(int width, int height, int bytesPerPixel, bool redFirst = true, bool bottomUp = false, int padding = 0) {
    buffer.width = width;
    buffer.height = height;
    buffer.bytesPerPixel = static_cast<int8_t>(bytesPerPixel);
    buffer.stride = width * bytesPerPixel + padding;
    buffer.redFirst = redFirst;
    buffer.bottomUp = bottomUp;
    buffer.keyX = buffer.keyY = -1;
    mBytes.assign(static_cast<size_t>(buffer.stride) * height, 0);
    buffer.pixels = mBytes.data();
  }
  ~TestImage() { freeImageBytes(buffer.hitMask); }
  TestImage(const TestImage&) = delete;
  TestImage& operator=(const TestImage&) = delete;

  // Writes 0xAARRGGBB at (x, y) in the image's own layout.
  void set(int x, int y, uint32_t argb) {
    TGraphics::putPixel(buffer, TGraphics::getRowPointer(buffer, y) + x * buffer.bytesPerPixel,
                        static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
                        static_cast<uint8_t>(argb >> 24));
  }
  const std::vector<uint8_t>& bytes() const { return mBytes; }

  TImageBuffer buffer;

 private:
  std::vector<uint8_t> mBytes;
};

// A recording device as the current device (it owns the software device),
// an empty view of 640 x 480 and a scratch folder.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rememberStartDirectory();
    gCodecGIF.resetPalette();
    device = std::make_unique<TRecordingGraphics>();
    device->initialize(640, 480, false, nullptr, nullptr, nullptr);
    gGraphicsDevice = device.get();
    gCurrentView = wholeWindowView(640, 480);
  }
  void TearDown() override {
    device.reset();
    resetGraphicsDevicesForTests();
    resetCurrentViewForTests();
  }

  std::unique_ptr<TRecordingGraphics> device;
  TempFolder folder;
};
