// The demo game played as a person plays it: the player program in a
// window of the test's X server, the mouse and keys driven through the
// server, the window's pixels read back after each step.  After the start
// action's tour the hero walks where the floor is clicked, takes the
// crowbar, pries the door open with it and goes through to the hall, on to
// the forge and back, and talks to the portrait, saying its choices; back
// in the room a cut-scene plays, after which a click on the floor walks the
// hero again; the menu ends the game.  The line beside the pointer names
// what is under it as the player sees it.  The same game packed into a
// program file plays too.
// Played with SDL's disk audio driver, the room's music and the hero's
// answer to a click on the flickering lamp are heard in what it wrote.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/shell/disk_audio_file.h"
#include "tests/shell/played_demo_support.h"
#include "tests/shell/player_process.h"
#include "tests/shell/x11_input.h"
#include "tests/support/demo_game_copy.h"
#include "tests/support/temp_folder.h"
#include "player/files/geometry.h"
#include "tools/gamebuilder/demo_cutscene.h"
#include "tools/gamebuilder/demo_sounds.h"

namespace {

// The colour of the crate's front face in the room's background.
constexpr uint32_t kCrateFront = 0x8A5A2A;
// The cursors' colours ten pixels left of the pointer: the eye's white of
// the Look cursor and the palm of the Use cursor, pale over nothing and
// bright over something to look at or use.
constexpr uint32_t kLookCursor = 0xE0E0E0;
constexpr uint32_t kLookCursorActive = 0xFFE040;
constexpr uint32_t kUseCursorActive = 0x60E060;
constexpr uint32_t kHeroShirt = 0x3060C0;
constexpr uint32_t kCrowbarRed = 0xD05010;
// The crowbar's picture is 40 x 40; its bar covers more than a hundred of
// the pixels within 20 of its centre.
constexpr int kCrowbarHalf = 20;
constexpr int kCrowbarShown = 100;

// Places in the window: the Use command, the inventory's fourth slot (the
// hero's three items fill the first three) with the centre of the item in
// it,
// the menu button in the corner, the menu's Quit button, and a place on the
// floor that the tests never look at, for the pointer to rest.
constexpr int kUseX = 86, kUseY = 30;
constexpr int kFourthSlotX = 348, kFourthSlotY = 30;
constexpr int kCrowbarInSlotX = 348, kCrowbarInSlotY = 30;
constexpr int kMenuButtonX = 610, kMenuButtonY = 25;
constexpr int kQuitX = 320, kQuitY = 360;


// Where in the room things are: the door, the crowbar lying on the floor,
// where the floor is clicked, where the hero stands after the start action.
constexpr int kDoorLeft = 520;
constexpr int kDoorTop = 180;
constexpr int kCrowbarLeft = 700;
constexpr int kCrowbarTop = 420;
constexpr int kFloorX = 760, kFloorY = 360;
constexpr int kHeroAfterTourX = 540, kHeroAfterTourY = 400;
// Below the door and the crate the floor runs the room's whole width; the
// hero is looked for from its top on.  A walk there goes this far, and is
// seen once the hero has come this much closer.
constexpr int kFloorTop = 300;
constexpr int kFrontFloorY = 445;
constexpr int kWalkDistance = 200;
constexpr int kWalkSeen = 120;
constexpr int kShirtShown = 40;
// A place in the middle of the cut-scene's picture, clear of its title bar.
constexpr int kCutSceneX = 320, kCutSceneY = 300;
// Where the hero stands on coming in: at the hall's door, at the way back
// from the forge, and in the forge at the way back to the hall.
constexpr int kInTheHallX = 80, kInTheHallY = 400;
constexpr int kBackFromTheForgeX = 570, kBackFromTheForgeY = 400;
constexpr int kInTheForgeX = 70, kInTheForgeY = 440;
// The hall's colonnade: its posts stand on the straight way from the door
// to the far side, and the way points lead round them 30 pixels above and
// below.  The far side's way point is where the hero comes back from the
// forge.
constexpr int kFirstPostX = 97, kLastPostX = 552;
constexpr int kAroundThePosts = 30;
// The hall's way to the forge and the forge's way back, and the rows of
// the hall above the head of the hero standing back from the forge, below
// the bags.
constexpr int kToForgeX = 620, kToForgeY = 300;
constexpr int kToHallX = 20, kToHallY = 300;
constexpr int kAboveTheHeadTop = 100, kAboveTheHeadBottom = 305;
// The rows a line of the demo's font takes.
constexpr int kLineHeight = 17;

// How many pixels of the box round (x, y) reaching `reach` each way show
// the colour.
int countNear(const X11PlayerWindow& window, const std::vector<uint32_t>& frame, int x, int y, int reach,
              uint32_t colour) {
  int count = 0;
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const int px = x + dx;
      const int py = y + dy;
      if (px < 0 || py < 0 || px >= window.width() || py >= window.height()) continue;
      if (near(window.pixel(frame, px, py), colour, 12)) ++count;
    }
  }
  return count;
}

// The hero's shirt shows round the point above its feet.
bool heroAt(const X11PlayerWindow& window, const std::vector<uint32_t>& frame, int x, int y) {
  return countNear(window, frame, x, y - 42, 7, kHeroShirt) > 40;
}

class PlayedDemoTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    copyDemoGame(folder.file("demo"));
  }

  bool pixelNear(X11PlayerWindow& window, int x, int y, uint32_t colour, int milliseconds = kStepMilliseconds) {
    return waitForFrame(
        window, [&](const std::vector<uint32_t>& frame) { return near(window.pixel(frame, x, y), colour); },
        milliseconds);
  }

  // Waits until the flickering lamp has shown two more frames: the window
  // has been drawn again since, so the player has taken the last click.  A
  // click acts where the mouse is when the player takes it, so the pointer
  // stays until then.
  bool waitForTwoLampFrames(X11PlayerWindow& window, int scroll) {
    const int x = kLampX - scroll;
    uint32_t shown = window.pixel(window.capture(), x, kLampY);
    int changes = 0;
    return waitForFrame(
        window,
        [&](const std::vector<uint32_t>& frame) {
          const uint32_t now = window.pixel(frame, x, kLampY);
          if (!near(now, shown)) {
            shown = now;
            ++changes;
          }
          return changes >= 2;
        },
        kStepMilliseconds);
  }

  // The game played from the end of the tour until the hero has taken the
  // crowbar, asserting each step; the camera's left edge in scroll.
  void playToTheCrowbar(X11PlayerWindow& window, int& scroll) {
    scroll = waitForTour(window);
    ASSERT_GE(scroll, 320) << "the tour did not end with the bags shown and the camera at the lamp";
    const int floorX = kFloorX - scroll;
    const int doorX = kDoorLeft + 40 - scroll;
    constexpr int kDoorY = 280;

    // The cursor is pale over the bare floor and bright over the door.
    ASSERT_TRUE(window.moveTo(floorX, kFloorY));
    EXPECT_TRUE(pixelNear(window, floorX - 10, kFloorY, kLookCursor)) << "no pale cursor over the floor";
    ASSERT_TRUE(window.moveTo(doorX, kDoorY));
    EXPECT_TRUE(pixelNear(window, doorX - 10, kDoorY, kLookCursorActive))
        << "no bright cursor over the door; " << window.underPointer();

    // A click on the floor walks the hero there.
    ASSERT_TRUE(window.moveTo(floorX, kFloorY));
    ASSERT_TRUE(window.click(1));
    const auto heroAt = [&](const std::vector<uint32_t>& frame, int x, int y) {
      return ::heroAt(window, frame, x, y);
    };
    EXPECT_TRUE(waitForFrame(
        window,
        [&](const std::vector<uint32_t>& frame) {
          return heroAt(frame, floorX, kFloorY) && !heroAt(frame, kHeroAfterTourX - scroll, kHeroAfterTourY);
        },
        kStepMilliseconds))
        << "the hero did not walk to the floor's clicked point";

    // Used, the crowbar is taken from the floor into the bag's free slot.
    scroll = cameraAtRest(window);
    ASSERT_GE(scroll, 320) << "the camera did not come to rest";
    const int crowbarX = kCrowbarLeft + kCrowbarHalf - scroll;
    const int crowbarY = kCrowbarTop + kCrowbarHalf;
    const auto crowbarAt = [&](const std::vector<uint32_t>& frame, int x, int y) {
      return countNear(window, frame, x, y, kCrowbarHalf, kCrowbarRed);
    };
    ASSERT_GT(crowbarAt(window.capture(), crowbarX, crowbarY), kCrowbarShown) << "no crowbar on the floor";
    ASSERT_LT(crowbarAt(window.capture(), kCrowbarInSlotX, kCrowbarInSlotY), 10) << "a crowbar in the bag";
    ASSERT_TRUE(window.moveTo(kUseX, kUseY));
    ASSERT_TRUE(window.click(1));
    EXPECT_TRUE(pixelNear(window, 62 + 1, 6 + 1, pictureColour("pictures/use_selected.png", 1, 1)))
        << "the Use command is not selected";
    ASSERT_TRUE(window.moveTo(crowbarX, crowbarY));
    EXPECT_TRUE(pixelNear(window, crowbarX - 10, crowbarY, kUseCursorActive)) << "no bright cursor over the crowbar";
    ASSERT_TRUE(window.click(1));
    // The hero sets off before the pointer moves out of the way.
    EXPECT_TRUE(waitForFrame(
        window, [&](const std::vector<uint32_t>& frame) { return !heroAt(frame, floorX, kFloorY); },
        kStepMilliseconds))
        << "the hero did not set off to the crowbar";
    ASSERT_TRUE(window.moveTo(kRestX, kRestY));
    EXPECT_TRUE(waitForFrame(
        window,
        [&](const std::vector<uint32_t>& frame) {
          return crowbarAt(frame, crowbarX, crowbarY) < 10 &&
                 crowbarAt(frame, kCrowbarInSlotX, kCrowbarInSlotY) > kCrowbarShown;
        },
        kStepMilliseconds))
        << "the crowbar did not go from the floor into the bag";
  }

  // Where the hero's shirt shows on the room's floor, in the window; x is
  // -1 when it does not show.
  TPoint heroOnTheFloor(X11PlayerWindow& window, const std::vector<uint32_t>& frame) {
    int64_t sumX = 0;
    int64_t sumY = 0;
    int count = 0;
    for (int y = kFloorTop; y < window.height(); ++y) {
      for (int x = 0; x < window.width(); ++x) {
        if (!near(window.pixel(frame, x, y), kHeroShirt, 12)) continue;
        sumX += x;
        sumY += y;
        ++count;
      }
    }
    if (count < kShirtShown) return TPoint(-1, -1);
    return TPoint(static_cast<int>(sumX / count), static_cast<int>(sumY / count));
  }

  // A click on the floor a good way from where the hero stands walks the
  // hero towards it.
  void walkOnTheFloor(X11PlayerWindow& window) {
    TPoint hero(-1, -1);
    ASSERT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
      hero = heroOnTheFloor(window, frame);
      return hero.x >= 0;
    })) << "no hero in the room";
    const int targetX = hero.x < window.width() / 2 ? hero.x + kWalkDistance : hero.x - kWalkDistance;
    ASSERT_TRUE(window.moveTo(targetX, kFrontFloorY));
    ASSERT_TRUE(window.click(1));
    EXPECT_TRUE(waitForFrame(
        window,
        [&](const std::vector<uint32_t>& frame) {
          const TPoint now = heroOnTheFloor(window, frame);
          return now.x >= 0 && std::abs(now.x - targetX) <= kWalkDistance - kWalkSeen;
        },
        kStepMilliseconds))
        << "the hero did not walk to the floor's clicked point after the cut-scene";
  }

  // A click on the hall's far side: the hero goes round the posts in its
  // way, seen above or below their row on the way, and gets there.
  void walkThroughTheColonnade(X11PlayerWindow& window) {
    TPoint atTheDoor(-1, -1);
    ASSERT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
      atTheDoor = heroOnTheFloor(window, frame);
      return atTheDoor.x >= 0;
    })) << "no hero in the hall";
    ASSERT_TRUE(window.moveTo(kBackFromTheForgeX, kBackFromTheForgeY));
    ASSERT_TRUE(window.click(1));
    bool roundAPost = false;
    TPoint before(-1, -1);
    EXPECT_TRUE(waitForFrame(
        window,
        [&](const std::vector<uint32_t>& frame) {
          const TPoint now = heroOnTheFloor(window, frame);
          if (now.x < 0) return false;
          if (now.x > kFirstPostX && now.x < kLastPostX && std::abs(now.y - atTheDoor.y) >= kAroundThePosts / 2) {
            roundAPost = true;
          }
          // Standing: the same in two frames, as far along as the door's.
          const bool standing = now == before;
          before = now;
          return standing && std::abs(now.x - atTheDoor.x - (kBackFromTheForgeX - kInTheHallX)) <= 8 &&
                 std::abs(now.y - atTheDoor.y) <= 8;
        },
        kStepMilliseconds))
        << "the hero did not walk to the hall's far side";
    EXPECT_TRUE(roundAPost) << "the hero did not go round the posts";
  }

  // The line beside the pointer, resting at (x, y), shows the words: the
  // white of its rows is what the words' letters hold, as wide.
  ::testing::AssertionResult actionTextShows(X11PlayerWindow& window, int x, int y, const std::string& words) {
    if (!window.moveTo(x, y)) return ::testing::AssertionFailure() << "the pointer does not move";
    const TLetterInk expected = plainLetterInk(words);
    TLetterInk shown;
    if (waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
          shown = whiteInRows(window, frame, y, y + kLineHeight - 1);
          return shown == expected;
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the line beside the pointer at " << x << "," << y << " holds "
                                         << shown.count << " white pixels " << shown.width << " wide, \"" << words
                                         << "\" " << expected.count << " " << expected.width << " wide";
  }

  // Plays the demo through with the device the option chooses.
  void playThrough(const char* renderer);

  TempFolder folder;
};

TEST_F(PlayedDemoTest, TheWindowShowsTheRoom) {
  PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "demo.qdt"}, folder.file("demo"), {});
  ASSERT_TRUE(player.started());
  X11PlayerWindow window(player.pid(), kTitle);
  ASSERT_TRUE(window.waitShown(kStartMilliseconds));
  ASSERT_TRUE(window.placeAt(kWindowPlaceX, kWindowPlaceY));
  EXPECT_EQ(window.width(), 640);
  EXPECT_TRUE(waitForFrame(
      window, [&](const std::vector<uint32_t>& frame) { return near(window.pixel(frame, 320, 340), kCrateFront); },
      kStepMilliseconds))
      << "the crate is not drawn";
  closeWindowTitled(player.pid(), kTitle, kStepMilliseconds);
  EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
}

TEST_F(PlayedDemoTest, TheHeroTakesTheCrowbarPriesTheDoorOpenGoesThroughAndTalksThenTheMenuEndsTheGame) {
  playThrough("-gl");
}

TEST_F(PlayedDemoTest, OnTheDirect3DDeviceTheDemoPlaysFromStartToEnd) { playThrough("-d3d"); }

void PlayedDemoTest::playThrough(const char* renderer) {
  // A sound device, as a person has: without one the game gets no sound
  // manager, and its movie no window to play videos in.
  PlayerProcess player(QUELP_PROGRAM, {renderer, "-w", "demo.qdt"}, folder.file("demo"), {"SDL_AUDIODRIVER=dummy"});
  ASSERT_TRUE(player.started());
  X11PlayerWindow window(player.pid(), kTitle);
  ASSERT_TRUE(window.waitShown(kStartMilliseconds));
  ASSERT_TRUE(window.placeAt(kWindowPlaceX, kWindowPlaceY));
  int scroll = 0;
  ASSERT_NO_FATAL_FAILURE(playToTheCrowbar(window, scroll));

  // The crowbar chosen in the bag and used with the door opens it.
  const int doorX = kDoorLeft + 40 - scroll;
  constexpr int kDoorY = 280;
  ASSERT_TRUE(window.moveTo(kUseX, kUseY));
  ASSERT_TRUE(window.click(1));
  EXPECT_TRUE(pixelNear(window, 62 + 1, 6 + 1, pictureColour("pictures/use_selected.png", 1, 1)));
  ASSERT_TRUE(window.moveTo(kFourthSlotX, kFourthSlotY));
  ASSERT_TRUE(window.click(1));
  ASSERT_TRUE(waitForTwoLampFrames(window, scroll));
  ASSERT_TRUE(window.moveTo(doorX, kDoorY));
  ASSERT_TRUE(window.click(1));
  const int insideX = kDoorLeft + 60 - scroll;
  constexpr int kInsideY = 230;
  EXPECT_TRUE(pixelNear(window, insideX, kInsideY, pictureColour("pictures/opendoor.png", 60, kInsideY - kDoorTop)))
      << "the door did not open";

  // Named as the player sees it, the open door takes the hero through to
  // the hall, and the hall's right edge on to the forge and back.
  EXPECT_TRUE(actionTextShows(window, doorX, kDoorY, "Look Open door"));
  ASSERT_TRUE(window.click(1));
  EXPECT_TRUE(pixelNear(window, 500, 100, pictureColour("pictures/hall.png", 500, 100))) << "the hall is not shown";
  EXPECT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
    return heroAt(window, frame, kInTheHallX, kInTheHallY);
  })) << "the hero did not come into the hall";
  ASSERT_NO_FATAL_FAILURE(walkThroughTheColonnade(window));
  EXPECT_TRUE(actionTextShows(window, kToForgeX, kToForgeY, "Look Way to the forge"));
  ASSERT_TRUE(window.click(1));
  EXPECT_TRUE(pixelNear(window, 320, 100, pictureColour("pictures/forge.png", 320, 100))) << "the forge is not shown";
  EXPECT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
    return heroAt(window, frame, kInTheForgeX, kInTheForgeY);
  })) << "the hero did not come into the forge";
  EXPECT_TRUE(actionTextShows(window, kToHallX, kToHallY, "Look Way to the hall"));
  ASSERT_TRUE(window.click(1));
  EXPECT_TRUE(pixelNear(window, 500, 100, pictureColour("pictures/hall.png", 500, 100))) << "the hall is not shown";
  EXPECT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
    return heroAt(window, frame, kBackFromTheForgeX, kBackFromTheForgeY);
  })) << "the hero did not come back into the hall";

  // The portrait talks: its conversation's panel at the bottom, the choice
  // under the pointer lit; "Goodbye." said above the hero's head, the
  // panel goes.
  ASSERT_TRUE(window.moveTo(325, 120));
  ASSERT_TRUE(window.click(1));
  const uint32_t panel = pictureColour("pictures/dialogpanel.png", 580, 80);
  EXPECT_TRUE(pixelNear(window, 600, 452, panel)) << "the conversation did not open";
  constexpr int kGoodbyeY = 380 + 2 * (17 + 6) + 8;
  ASSERT_TRUE(window.moveTo(60, kGoodbyeY));
  EXPECT_TRUE(waitForFrame(
      window, [&](const std::vector<uint32_t>& frame) { return countNear(window, frame, 40, kGoodbyeY, 10, 0xFFE040) > 20; },
      kStepMilliseconds))
      << "the choice under the pointer is not lit";
  ASSERT_TRUE(window.click(1));
  const TLetterInk goodbye = plainLetterInk("Goodbye.");
  TLetterInk said;
  EXPECT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
    said = whiteInRows(window, frame, kAboveTheHeadTop, kAboveTheHeadBottom);
    return said == goodbye;
  })) << "the hero did not say its goodbye: " << said.count << " white pixels " << said.width
        << " wide above its head, the words " << goodbye.count << " " << goodbye.width << " wide";
  EXPECT_TRUE(pixelNear(window, 600, 452, pictureColour("pictures/hall.png", 600, 452))) << "the conversation did not end";

  // Back in the room, whose menu button keeps to the window's corner, the
  // menu's Quit button ends the game.  The cursor comes back over the
  // hall's door once the hero has said its goodbye.
  EXPECT_TRUE(actionTextShows(window, 80, 280, "Look Door to the room"));
  EXPECT_TRUE(waitForFrame(
      window,
      [&](const std::vector<uint32_t>& frame) {
        const uint32_t cursor = window.pixel(frame, 70, 280);
        return near(cursor, kUseCursorActive) || near(cursor, kLookCursorActive);
      },
      kStepMilliseconds))
      << "no cursor over the hall's door";
  ASSERT_TRUE(window.click(1));
  // The first way back plays the cut-scene over the whole window; after it
  // the game takes clicks again: one on the floor walks the hero there.
  EXPECT_TRUE(waitForFrame(
      window,
      [&](const std::vector<uint32_t>& frame) {
        return near(window.pixel(frame, kCutSceneX, kCutSceneY), kDemoCutSceneColours[0], 24);
      },
      kStepMilliseconds))
      << "the cut-scene does not play";
  EXPECT_TRUE(pixelNear(window, kMenuButtonX, kMenuButtonY, pictureColour("pictures/menubutton.png", 20, 15)))
      << "the room is not shown again";
  ASSERT_NO_FATAL_FAILURE(walkOnTheFloor(window));
  EXPECT_TRUE(actionTextShows(window, kMenuButtonX, kMenuButtonY, "Look Menu"));
  ASSERT_TRUE(window.click(1));
  EXPECT_TRUE(pixelNear(window, 320, 250, pictureColour("pictures/menu.png", 320, 250))) << "the menu is not shown";
  ASSERT_TRUE(window.moveTo(kQuitX, kQuitY));
  ASSERT_TRUE(window.click(1));
  EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
}

TEST_F(PlayedDemoTest, TheRoomsMusicPlaysAtItsPitchAndAClickOnTheLampIsAnsweredAloud) {
  const std::string sound = folder.file("sound.raw");
  PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "demo.qdt"}, folder.file("demo"),
                       {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound});
  ASSERT_TRUE(player.started());
  X11PlayerWindow window(player.pid(), kTitle);
  ASSERT_TRUE(window.waitShown(kStartMilliseconds));
  ASSERT_TRUE(window.placeAt(kWindowPlaceX, kWindowPlaceY));
  // A quarter of a second: enough periods to tell the tones apart.
  constexpr size_t kWindow = kDiskAudioRate / 4;
  constexpr double kHeard = 0.01;
  const auto heardFrom = [&](size_t first, double hertz) {
    return firstToneWindow(diskAudioLeft(sound, first), kWindow, hertz, kHeard);
  };

  // The tune opens on the A at 440 Hz while the tour plays; nobody speaks
  // with the voice before the lamp is clicked.
  const int scroll = waitForTour(window);
  ASSERT_GE(scroll, 320) << "the tour did not end with the bags shown and the camera at the lamp";
  EXPECT_NE(heardFrom(0, kDemoMusicHertz), SIZE_MAX) << "no music at " << kDemoMusicHertz << " Hz";
  EXPECT_EQ(heardFrom(0, kDemoVoiceHertz), SIZE_MAX) << "the voice before the click";

  // Clicked, the lamp is answered by the hero's voice within a second of
  // the file's time (the device's buffers and a frame or two), for as long
  // as the voice lasts.  The camera is measured again once it stands (the
  // pointer resting near the window's edge may have scrolled it on), and a
  // click the player did not take is repeated, as a person would click
  // again.
  ASSERT_TRUE(window.moveTo(kLampX - scroll, kLampY));
  const int stood = cameraAtRest(window);
  ASSERT_GE(stood, 0) << "the camera did not come to rest";
  const int lampX = kLampX - stood;
  // The voice's start found to 10 ms windows (25 periods of its tone),
  // once the file holds all of it and a quarter second of quiet after.
  constexpr size_t kShort = kDiskAudioRate / 100;
  constexpr double kSpoken = 0.05;
  constexpr size_t kVoiceFrames = static_cast<size_t>(kDiskAudioRate) * kDemoVoiceMilliseconds / 1000;
  constexpr int kClicks = 4;
  std::vector<float> after;
  size_t voiceAt = SIZE_MAX;
  size_t clickedAt = 0;
  const auto heardSinceTheClick = [&](const std::vector<uint32_t>&) {
    after = diskAudioLeft(sound, clickedAt);
    voiceAt = firstToneWindow(after, kShort, kDemoVoiceHertz, kSpoken);
    return voiceAt != SIZE_MAX;
  };
  for (int click = 0; click < kClicks && voiceAt == SIZE_MAX; ++click) {
    ASSERT_TRUE(window.moveTo(lampX + click % 2, kLampY));
    clickedAt = diskAudioFrames(sound);
    ASSERT_TRUE(window.click(1));
    waitForFrame(window, heardSinceTheClick, kStepMilliseconds / kClicks);
  }
  ASSERT_NE(voiceAt, SIZE_MAX) << "no voice after " << kClicks << " clicks on the lamp; " << window.underPointer();
  EXPECT_TRUE(waitForFrame(
      window,
      [&](const std::vector<uint32_t>& frame) {
        return heardSinceTheClick(frame) && after.size() > voiceAt + kVoiceFrames + 2 * kWindow;
      },
      kStepMilliseconds))
      << "the file does not reach past the voice";
  EXPECT_LT(voiceAt, static_cast<size_t>(kDiskAudioRate)) << "the voice came late";
  // Heard in each 10 ms of its length, then no more.
  for (size_t at = voiceAt + kShort; at + 2 * kShort <= voiceAt + kVoiceFrames; at += kShort) {
    ASSERT_GT(toneAmplitude(after, at, kShort, kDemoVoiceHertz), kSpoken)
        << "the voice broke off " << (at - voiceAt) * 1000 / kDiskAudioRate << " ms in";
  }
  EXPECT_LT(toneAmplitude(after, voiceAt + kVoiceFrames + kShort, kWindow, kDemoVoiceHertz), kHeard)
      << "the voice went on";

  ASSERT_TRUE(window.moveTo(kRestX, kRestY));
  closeWindowTitled(player.pid(), kTitle, kStepMilliseconds);
  EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
}

TEST_F(PlayedDemoTest, AClickOnTheWallFromTheFloorsBackEdgeLeavesTheHeroOnTheFloorToWalkOn) {
  PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "demo.qdt"}, folder.file("demo"), {});
  ASSERT_TRUE(player.started());
  X11PlayerWindow window(player.pid(), kTitle);
  ASSERT_TRUE(window.waitShown(kStartMilliseconds));
  ASSERT_TRUE(window.placeAt(kWindowPlaceX, kWindowPlaceY));
  ASSERT_GE(waitForTour(window), 320) << "the tour did not end with the bags shown and the camera at the lamp";
  ASSERT_GE(cameraAtRest(window), 0) << "the camera did not come to rest";
  // Where the hero's shirt shows below the bags, once it stands: the same
  // in two frames.
  const auto standsWhere = [&](const std::function<bool(const TPoint&)>& there) {
    TPoint before(-1, -1);
    return waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
      int64_t sumX = 0;
      int64_t sumY = 0;
      int count = 0;
      for (int y = kAboveTheHeadTop; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
          if (!near(window.pixel(frame, x, y), kHeroShirt, 12)) continue;
          sumX += x;
          sumY += y;
          ++count;
        }
      }
      const TPoint now = count < kShirtShown ? TPoint(-1, -1)
                                             : TPoint(static_cast<int>(sumX / count), static_cast<int>(sumY / count));
      const bool standing = now.x >= 0 && now == before;
      before = now;
      return standing && there(now);
    });
  };
  // The floor's back edge, the wall above it, and the floor in front.
  constexpr int kX = 300, kEdgeY = 330, kWallY = 250, kFloorFrontY = 420;
  ASSERT_TRUE(window.moveTo(kX, kEdgeY));
  ASSERT_TRUE(window.click(1));
  TPoint onTheEdge(-1, -1);
  ASSERT_TRUE(standsWhere([&](const TPoint& shirt) {
    onTheEdge = shirt;
    return std::abs(shirt.x - kX) <= 8;
  })) << "the hero did not walk to the floor's back edge";
  ASSERT_TRUE(window.moveTo(kX, kWallY));
  ASSERT_TRUE(window.click(1));
  ASSERT_TRUE(standsWhere([&](const TPoint& shirt) { return !(shirt == onTheEdge); }))
      << "the hero did not move at a click on the wall";
  ASSERT_TRUE(window.moveTo(kX, kFloorFrontY));
  ASSERT_TRUE(window.click(1));
  // The shirt shows about 40 pixels above the feet, never higher than on
  // the back edge.
  EXPECT_TRUE(standsWhere([&](const TPoint& shirt) {
    return std::abs(shirt.x - kX) <= 8 && shirt.y > onTheEdge.y + (kFloorFrontY - kEdgeY) / 2;
  })) << "the hero did not walk back onto the floor";
  closeWindowTitled(player.pid(), kTitle, kStepMilliseconds);
  EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
}

TEST_F(PlayedDemoTest, TheGamePackedIntoAProgramFilePlaysAsWell) {
  // The player program with the demo's archive appended, as a game's
  // Windows release comes.
  ASSERT_EQ(std::system((std::string(QAR_TOOL) + " append " + QUELP_PROGRAM + " " + folder.file("demo/demo.qar") +
                         " " + folder.file("GAME.exe") + " >/dev/null")
                            .c_str()),
            0);
  PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "GAME.exe"}, folder.path(), {});
  ASSERT_TRUE(player.started());
  X11PlayerWindow window(player.pid(), kTitle);
  ASSERT_TRUE(window.waitShown(kStartMilliseconds));
  ASSERT_TRUE(window.placeAt(kWindowPlaceX, kWindowPlaceY));
  int scroll = 0;
  ASSERT_NO_FATAL_FAILURE(playToTheCrowbar(window, scroll));
  closeWindowTitled(player.pid(), kTitle, kStepMilliseconds);
  EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
}

}  // namespace
