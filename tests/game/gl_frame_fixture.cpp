/*
 * Starts video, opens the device's window and sets the global device and view before a test, then
 * takes them down again in an order that lets pictures go before the device and the device before
 * the window. A skipped or failed setup can leave the device or window null, which the teardown
 * checks for.
 */
#include "tests/game/gl_frame_fixture.h"

#include <cstdlib>

#include "player/graphics/current_view.h"
#include "player/graphics/sprite.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/display.h"
#include "player/platform/window.h"
#include "tests/graphics/device_window.h"
#include "tests/graphics/image_files.h"

void GlFrameTest::SetUp() {
  if (!platform::startVideo()) {
    if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
    GTEST_SKIP() << "no display";
  }
  device = std::make_unique<TGraphicsOpenGL>();
  gGraphicsDevice = device.get();
  ASSERT_TRUE(openDeviceWindow(*device, mWidth, mHeight, mWidth, mHeight, window));
  gCurrentView = wholeWindowView(mWidth, mHeight);
}

void GlFrameTest::TearDown() {
  releasePictures();
  if (device) device->cleanup();
  device.reset();
  resetGraphicsDevicesForTests();
  resetCurrentViewForTests();
  resetTexturePagesForTests();
  if (window) platform::destroyWindow(window);
  platform::stopVideo();
}

std::vector<uint32_t> GlFrameTest::shownFrame() {
  device->makeSnapshot();
  TSprite snapshot;
  device->getSnapshot(snapshot);
  std::vector<uint32_t> pixels;
  // Empty when the device gave no image; pixelOf indexes without a bounds check, so test for that
  // first.
  if (!snapshot.hasImage()) return pixels;
  // Row by row, so (x, y) lands at y * mWidth + x, where pixelOf reads it.
  for (int y = 0; y < mHeight; ++y)
    for (int x = 0; x < mWidth; ++x) pixels.push_back(argbAt(snapshot.getImageBuffer(), x, y) & 0xFFFFFF);
  return pixels;
}
