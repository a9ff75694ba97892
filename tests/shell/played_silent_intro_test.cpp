// The demo's intro on a machine without sound: no audio driver opens a
// device, and the intro still plays through to its end at its own pace,
// its titles read back from the window of the test's X server, before the
// room follows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/shell/played_demo_support.h"
#include "tests/shell/player_process.h"
#include "tests/shell/x11_input.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/demo_intro.h"

namespace {

// The colour of the crate's front face in the room, the first screen.
constexpr uint32_t kCrateFront = 0x8A5A2A;
// Below the intro's title bar.
constexpr int kIntroX = 320, kIntroY = 300;
constexpr int kCrateX = 320, kCrateY = 340;

bool waitForPixel(X11PlayerWindow& window, int x, int y, uint32_t colour, int tolerance, int milliseconds) {
  return waitForFrame(
      window,
      [&](const std::vector<uint32_t>& frame) {
        return !frame.empty() && near(window.pixel(frame, x, y), colour, tolerance);
      },
      milliseconds);
}

TEST(PlayedSilentIntroTest, WithoutAnAudioDeviceTheIntroPlaysToItsEndBeforeTheRoom) {
  if (!std::getenv("DISPLAY")) {
    if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
    GTEST_SKIP() << "no display";
  }
  TempFolder folder;
  std::filesystem::copy(DEMO_GAME_DIR, folder.file("demo"), std::filesystem::copy_options::recursive);
  // A driver that does not exist: SDL opens no device at all.
  PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "demo.qdt"}, folder.file("demo"),
                       {"SDL_AUDIODRIVER=no-such-driver"});
  ASSERT_TRUE(player.started());
  X11PlayerWindow window(player.pid(), kTitle);
  ASSERT_TRUE(window.waitShown(kStartMilliseconds));
  ASSERT_TRUE(window.placeAt(kWindowPlaceX, kWindowPlaceY));
  ASSERT_TRUE(window.moveTo(kIntroX, kIntroY));
  // The titles in their order, each shown for a second: the video runs on
  // the clock of its sound although nothing is heard.
  for (const int title : {1, 3}) {
    EXPECT_TRUE(waitForPixel(window, kIntroX, kIntroY, kDemoIntroColours[title], 24, kStartMilliseconds))
        << "the intro's title " << title << " is not shown";
  }
  // Nothing skips it: the room follows once the intro has ended.
  EXPECT_TRUE(waitForPixel(window, kCrateX, kCrateY, kCrateFront, 12, kStepMilliseconds)) << "no room after the intro";
  closeWindowTitled(player.pid(), kTitle, kStepMilliseconds);
  EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
}

}  // namespace
