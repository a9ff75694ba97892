// The hero's spoken answer to a click on the demo's lamp, played by the
// player program in a window of the test's X server: the line shows above
// the hero while its voice plays and goes by itself once the voice has
// ended, and the cursor comes back, both with a sound device (SDL's dummy
// driver) and on the silent output where no device opens.  A line that
// waited for a click instead would leave the game looking frozen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/shell/played_demo_support.h"
#include "tests/shell/player_process.h"
#include "tests/shell/x11_input.h"
#include "tests/support/demo_game_copy.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/demo_sounds.h"

namespace {

// The rows above the hero's head once the tour has ended, clear of the
// bags at the top and of the line beside the pointer resting on the floor.
constexpr int kAboveTheHeadTop = 100, kAboveTheHeadBottom = 440;
// The Look cursor's eye ten pixels left of the pointer, bright over the lamp.
constexpr uint32_t kLookCursorActive = 0xFFE040;
constexpr int kClicks = 4;

TEST(PlayedSpeechTest, TheLampsSpokenAnswerEndsByItselfWhenItsVoiceHasEnded) {
  if (!std::getenv("DISPLAY")) {
    if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
    GTEST_SKIP() << "no display";
  }
  const struct {
    const char* name;
    const char* driver;
  } outputs[] = {
      {"a sound device", "SDL_AUDIODRIVER=dummy"},
      // A driver that does not exist: SDL opens no device at all.
      {"the silent output", "SDL_AUDIODRIVER=no-such-driver"},
  };
  const TLetterInk words = plainLetterInk("The lamp is warm.");
  ASSERT_GT(words.count, 0) << "the demo's font cannot be read";
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.name);
    TempFolder folder;
    copyDemoGame(folder.file("demo"));
    PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "demo.qdt"}, folder.file("demo"), {output.driver});
    ASSERT_TRUE(player.started());
    X11PlayerWindow window(player.pid(), kTitle);
    ASSERT_TRUE(window.waitShown(kStartMilliseconds));
    ASSERT_TRUE(window.placeAt(kWindowPlaceX, kWindowPlaceY));
    const int scroll = waitForTour(window);
    ASSERT_GE(scroll, 320) << "the tour did not end with the bags shown and the camera at the lamp";
    ASSERT_TRUE(window.moveTo(kLampX - scroll, kLampY));
    const int stood = cameraAtRest(window);
    ASSERT_GE(stood, 0) << "the camera did not come to rest";

    // The line shows after a click on the lamp; a click the player did not
    // take is repeated, as a person would click again.  The pointer then
    // rests on the floor, away from the line.
    TLetterInk said;
    const auto lineShown = [&](const std::vector<uint32_t>& frame) {
      said = whiteInRows(window, frame, kAboveTheHeadTop, kAboveTheHeadBottom);
      return said == words;
    };
    bool shown = false;
    for (int click = 0; click < kClicks && !shown; ++click) {
      ASSERT_TRUE(window.moveTo(kLampX - stood + click % 2, kLampY));
      ASSERT_TRUE(window.click(1));
      shown = waitForFrame(window, lineShown, kStepMilliseconds / kClicks);
    }
    ASSERT_TRUE(shown) << "the hero did not answer " << kClicks << " clicks on the lamp: " << said.count
                       << " white pixels " << said.width << " wide above its head, the words " << words.count << " "
                       << words.width << " wide";
    const auto shownAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(window.moveTo(kRestX, kRestY));

    // Without another click the line goes once the voice has ended: within
    // a step's generous time, where it stayed for good before.
    EXPECT_TRUE(waitForFrame(
        window,
        [&](const std::vector<uint32_t>& frame) {
          return whiteInRows(window, frame, kAboveTheHeadTop, kAboveTheHeadBottom).count == 0;
        },
        kStepMilliseconds))
        << "the line is still shown " << kStepMilliseconds << " ms after it began";
    // It stayed while the voice played: the voice plays in real time also
    // where nothing is heard, so the line does not end at once.
    EXPECT_GE(std::chrono::steady_clock::now() - shownAt, std::chrono::milliseconds(kDemoVoiceMilliseconds / 2))
        << "the line ended before its voice";
    // The game takes the pointer again: the cursor shows over the lamp.
    ASSERT_TRUE(window.moveTo(kLampX - stood, kLampY));
    EXPECT_TRUE(waitForFrame(
        window,
        [&](const std::vector<uint32_t>& frame) {
          return near(window.pixel(frame, kLampX - stood - 10, kLampY), kLookCursorActive);
        },
        kStepMilliseconds))
        << "no cursor over the lamp after the line";

    ASSERT_TRUE(window.moveTo(kRestX, kRestY));
    closeWindowTitled(player.pid(), kTitle, kStepMilliseconds);
    EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
  }
}

}  // namespace
