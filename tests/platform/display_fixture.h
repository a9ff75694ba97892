#pragma once
// Tests on the real display.  Without one they are skipped, except where
// QUELP_REQUIRE_DISPLAY is set (scripts/test runs them under Xvfb): there a
// missing display is a failure.
#include <gtest/gtest.h>

#include <cstdlib>

#include "player/platform/display.h"
#include "player/platform/message_queue.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/platform/window_test_support.h"

class DisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::resetMessageQueueForTests();
    window_test::deliveries().clear();
    if (!platform::startVideo()) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
  }
  void TearDown() override {
    // The windows made OpenGL's driver load: it stays, as in a player.
    keepMesaDriverLoaded();
    for (platform::WindowHandle w : windows_) platform::destroyWindow(w);
    platform::resetMessageQueueForTests();
    platform::stopVideo();
  }
  platform::WindowHandle make(int width, int height, platform::WindowStyle style, bool doubleClicks = false) {
    platform::WindowHandle w = platform::createWindow({window_test::recordingProcedure, doubleClicks},
                                                      {"Quillarden Game Player", 0, 0, width, height, style});
    if (w) windows_.push_back(w);
    return w;
  }
  std::vector<platform::WindowHandle> windows_;
};
