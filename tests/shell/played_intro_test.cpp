// The demo's intro video as a person sees it: the player program in a
// window of the test's X server with a sound device (SDL's dummy driver),
// the intro's title frames read back from the window, and a key or a click
// through the server that skips the rest of it; and the same intro played
// to its end where no sound device opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/shell/played_demo_support.h"
#include "tests/shell/player_process.h"
#include "tests/shell/x11_input.h"
#include "tests/support/demo_game_copy.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/demo_intro.h"
#include "tools/gamebuilder/picture_canvas.h"

namespace {

// The colour of the crate's front face in the room, the first screen.
constexpr uint32_t kCrateFront = 0x8A5A2A;
// Below the intro's title bar, in its colour of the second.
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

TEST(PlayedIntroTest, TheIntroPlaysWhenTheGameStartsAndAKeyOrAClickSkipsIt) {
  if (!std::getenv("DISPLAY")) {
    if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
    GTEST_SKIP() << "no display";
  }
  const struct {
    const char* name;
    std::function<bool(X11PlayerWindow&)> skip;
  } ways[] = {
      {"Escape", [](X11PlayerWindow& window) { return window.tapKey("Escape"); }},
      {"click", [](X11PlayerWindow& window) { return window.click(1); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    TempFolder folder;
    copyDemoGame(folder.file("demo"));
    PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "demo.qdt"}, folder.file("demo"), {"SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(player.started());
    X11PlayerWindow window(player.pid(), kTitle);
    ASSERT_TRUE(window.waitShown(kStartMilliseconds));
    ASSERT_TRUE(window.placeAt(kWindowPlaceX, kWindowPlaceY));
    ASSERT_TRUE(window.moveTo(kIntroX, kIntroY));
    // The titles show each colour for a second (their order is tested
    // with the movie); the video is skipped on the second, three seconds
    // before the last would show (a slow machine presents frames late).
    EXPECT_TRUE(waitForPixel(window, kIntroX, kIntroY, kDemoIntroColours[1], 24, kStartMilliseconds))
        << "the intro's second title is not shown";
    ASSERT_TRUE(way.skip(window));
    // The room follows, and the intro's last title never shows.
    bool lastTitle = false;
    bool room = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMilliseconds);
    while (!room && std::chrono::steady_clock::now() < end) {
      const std::vector<uint32_t> frame = window.capture();
      if (frame.empty()) continue;
      lastTitle = lastTitle || near(window.pixel(frame, kIntroX, kIntroY), kDemoIntroColours[4], 24);
      room = near(window.pixel(frame, kCrateX, kCrateY), kCrateFront, 12);
    }
    EXPECT_TRUE(room) << "no room after the intro";
    EXPECT_FALSE(lastTitle) << "the intro played on to its end";
    closeWindowTitled(player.pid(), kTitle, kStepMilliseconds);
    EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
  }
}

// On a machine without sound no audio driver opens a device, and the intro
// still plays through to its end at its own pace before the room follows,
// on either device.
TEST(PlayedSilentIntroTest, WithoutAnAudioDeviceTheIntroPlaysToItsEndBeforeTheRoom) {
  if (!std::getenv("DISPLAY")) {
    if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
    GTEST_SKIP() << "no display";
  }
  for (const char* renderer : {"-gl", "-d3d"}) {
    SCOPED_TRACE(renderer);
    TempFolder folder;
    copyDemoGame(folder.file("demo"));
    // A driver that does not exist: SDL opens no device at all.
    PlayerProcess player(QUELP_PROGRAM, {renderer, "-w", "demo.qdt"}, folder.file("demo"),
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
    EXPECT_TRUE(waitForPixel(window, kCrateX, kCrateY, kCrateFront, 12, kStepMilliseconds))
        << "no room after the intro";
    closeWindowTitled(player.pid(), kTitle, kStepMilliseconds);
    EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
  }
}

// Closing the window while a long intro plays ends the player at once, on
// either device, as a close at any other time does.
TEST(PlayedLongIntroTest, ClosingTheWindowDuringTheIntroEndsThePlayerAtOnce) {
  if (!std::getenv("DISPLAY")) {
    if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
    GTEST_SKIP() << "no display";
  }
  // Half a minute of the intro's titles, their colours over and over.
  constexpr int kSeconds = 30;
  uint32_t colours[kSeconds];
  for (int i = 0; i < kSeconds; ++i) colours[i] = kDemoIntroColours[i % kDemoIntroSeconds];
  for (const char* renderer : {"-gl", "-d3d"}) {
    SCOPED_TRACE(renderer);
    TempFolder folder;
    copyDemoGame(folder.file("demo"));
    std::vector<std::string> written;
    ASSERT_TRUE(writeDemoTitleVideo(folder.file("demo") + "/", kDemoIntroFile, colours, kSeconds,
                                    [](TPictureCanvas&) {}, written));
    PlayerProcess player(QUELP_PROGRAM, {renderer, "-w", "demo.qdt"}, folder.file("demo"), {"SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(player.started());
    X11PlayerWindow window(player.pid(), kTitle);
    ASSERT_TRUE(window.waitShown(kStartMilliseconds));
    ASSERT_TRUE(window.placeAt(kWindowPlaceX, kWindowPlaceY));
    ASSERT_TRUE(waitForPixel(window, kIntroX, kIntroY, kDemoIntroColours[1], 24, kStartMilliseconds))
        << "the intro does not play";
    const auto closed = std::chrono::steady_clock::now();
    ASSERT_TRUE(closeWindowTitled(player.pid(), kTitle, kStepMilliseconds));
    EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closed).count();
    // A sanitizer build's shutdown takes a few hundred milliseconds; the
    // intro had more than twenty seconds to go.
    EXPECT_LT(took, 2000) << "the player ended " << took << " ms after the close";
  }
}

}  // namespace
