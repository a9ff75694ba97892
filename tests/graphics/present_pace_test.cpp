// Both devices' presents in a real window under an X server that gives no
// vertical sync (Xvfb): a still scene is shown at the display's refresh,
// and the waiting costs no processor time.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "player/graphics/current_view.h"
#include "player/graphics/graphics_d3d.h"
#include "player/graphics/graphics_opengl.h"
#include "player/platform/display.h"
#include "player/platform/present_pacer.h"
#include "player/platform/window.h"
#include "tests/graphics/device_window.h"

namespace {

using Seconds = std::chrono::duration<double>;

Seconds processorTime() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return Seconds(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
}

class PresentPaceTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!platform::startVideo()) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    if (GetParam())
      device = std::make_unique<TGraphicsD3D>();
    else
      device = std::make_unique<TGraphicsOpenGL>();
    gGraphicsDevice = device.get();
    gCurrentView = wholeWindowView(64, 48);
  }
  void TearDown() override {
    closeDeviceWindow(device, window);
    platform::stopVideo();
  }

  std::unique_ptr<TGraphics> device;
  platform::WindowHandle window = nullptr;
};

TEST_P(PresentPaceTest, FramesOfAStillSceneTakeARefreshEachAndLittleProcessorTime) {
  ASSERT_TRUE(openDeviceWindow(*device, 64, 48, 64, 48, window));
  const Seconds period = platform::refreshPeriod(platform::refreshRate(window));
  constexpr int kFrames = 30;
  ASSERT_TRUE(device->beginScene());
  ASSERT_TRUE(device->endScene());
  const auto start = std::chrono::steady_clock::now();
  const Seconds startProcessor = processorTime();
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_TRUE(device->beginScene());
    ASSERT_TRUE(device->endScene());
  }
  const Seconds wall = std::chrono::steady_clock::now() - start;
  const Seconds processor = processorTime() - startProcessor;
  // A frame that came back as soon as drawn has waited for the refresh
  // after the one before it, so the frames take at least their periods.
  EXPECT_GE(wall.count(), kFrames * period.count() * 0.99) << "at " << 1.0 / period.count() << " Hz";
  EXPECT_LT(processor.count(), wall.count() / 2) << "the frames waited by spinning";
}

INSTANTIATE_TEST_SUITE_P(BothDevices, PresentPaceTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Direct3D" : "OpenGl";
                         });

}  // namespace
