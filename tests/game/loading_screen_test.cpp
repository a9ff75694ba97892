/*
 * Checks where the loading screen puts its picture and status bar, and how the bar moves with each
 * step. The fixture writes two small pictures to a temporary folder and describes them in a
 * TLoadingInfo, which tests adjust before passing it to setup. After that, step moves the bar and
 * draw sends picture and bar to the recording device, whose calls are compared. The last test goes
 * the other way and reads such an info from a game's loading object.
 */
#include "player/game/loading_screen.h"

#include <gtest/gtest.h>

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tests/game/game_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/gradient_picture.h"

namespace {

class LoadingScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(writeGradientPicture(folder.file("loading.png"), 320, 120, 0x202020, 0x6070A0, true));
    ASSERT_TRUE(writeGradientPicture(folder.file("bar.png"), 206, 12, 0x40A040, 0xC0F0C0, false));
    // The bar's right edge lies 205 pixels right of its left edge.
    info.loadingPicture = wholePicture(folder.file("loading.png"), 320, 120, TPoint(0, 0));
    info.statusPicture = wholePicture(folder.file("bar.png"), 206, 12, TPoint(57, 90));
    // The rectangle is 205 by 11, one less each way than the 206 by 12 picture, and is given
    // relative to the picture's corner, before centring.
    info.statusRect = TRect(57, 90, 57 + 205, 101);
    info.grows = true;
    info.windowWidth = 640;
    info.windowHeight = 480;
  }

  // The status bar part as last drawn.
  TRecordedCall lastStatusDraw() {
    const auto draws = env.device().callsNamed("drawSprite");
    return draws.empty() ? TRecordedCall() : draws.back();
  }

  GameTestEnvironment env;
  TempFolder folder;
  TLoadingInfo info;
};

TEST_F(LoadingScreenTest, AGrowingBarAdvancesItsStepWidthTenTimes) {
  TLoadingScreen screen;
  screen.setSize(640, 480);
  screen.setup(info, nullptr);
  ASSERT_TRUE(screen.isSetUp());
  // A tenth of the bar's width, rounded down: 205 / 10 = 20.
  EXPECT_EQ(screen.getStepWidth(), 20);
  // Centred: the picture's corner at (160, 180); the bar starts with no width.
  EXPECT_EQ(screen.getStatusSprite().getDrawRect(), TRect(57 + 160, 90 + 180, 57 + 160, 101 + 180));
  // The source is one pixel wide although the drawn rectangle has no width; it stays one pixel
  // ahead while the bar grows.
  EXPECT_EQ(screen.getStatusSource(), TRect(0, 0, 1, 11));
  // Two steps more than the bar takes: steps 11 and 12 must change neither the count nor the
  // rectangles.
  for (int step = 1; step <= 12; ++step) {
    screen.step();
    const int steps = std::min(step, 10);
    EXPECT_EQ(screen.getStepsDone(), steps);
    EXPECT_EQ(screen.getStatusSprite().getDrawRect().right, 217 + 20 * steps) << "step " << step;
    EXPECT_EQ(screen.getStatusSource().right, 1 + 20 * steps) << "step " << step;
  }
  // Five pixels short of the bar's right edge.
  EXPECT_EQ(screen.getStatusSprite().getDrawRect().right, 217 + 205 - 5);

  screen.draw();
  const auto draws = env.device().callsNamed("drawSprite");
  // The picture is drawn first, so the bar lies on top of it.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].destination.left, 160);
  EXPECT_EQ(draws[0].destination.top, 180);
  EXPECT_EQ(draws[1].destination.left, 217);
  EXPECT_EQ(draws[1].destination.top, 270);
  EXPECT_EQ(draws[1].source.left, 0);
}

TEST_F(LoadingScreenTest, ACoverShrinksFromTheLeftAndKeepsAtLeastOnePixel) {
  info.grows = false;
  TLoadingScreen screen;
  // Without a setSize call the bar is still centred, from the window size in the info.
  screen.setup(info, nullptr);
  EXPECT_EQ(screen.getStatusSprite().getDrawRect(), TRect(217, 270, 217 + 205, 281));
  EXPECT_EQ(screen.getStatusSource(), TRect(0, 0, 205, 11));
  screen.step();
  // The left edge moves right by 20 while the right edge's source shrinks by the same amount, 205
  // - 20 = 185.
  EXPECT_EQ(screen.getStatusSprite().getDrawRect().left, 237);
  EXPECT_EQ(screen.getStatusSource().right, 185);

  // A wide rectangle over a narrow picture: the step is larger than the
  // picture, and its source never becomes narrower than 1.
  info.statusRect = TRect(0, 0, 1000, 11);
  TLoadingScreen wide;
  wide.setup(info, nullptr);
  for (int i = 0; i < 10; ++i) {
    wide.step();
    EXPECT_GE(wide.getStatusSource().right, 1);
  }
  EXPECT_EQ(wide.getStatusSource().right, 1);
}

TEST_F(LoadingScreenTest, APictureLargerThanTheWindowIsCentredWithNegativeOffsets) {
  info.windowWidth = 200;
  info.windowHeight = 100;
  TLoadingScreen screen;
  screen.setSize(200, 100);
  screen.setup(info, nullptr);
  // The picture's left edge is at (200 - 320) / 2 = -60, so the bar starts at -3. Vertically the
  // offset is (100 - 120) / 2 = -10.
  EXPECT_EQ(screen.getStatusSprite().getDrawRect().left, 57 - 60);
  screen.step();
  screen.draw();
  const auto draws = env.device().callsNamed("drawSprite");
  ASSERT_FALSE(draws.empty());
  // The visible part of the picture starts 60 and 10 pixels into it.
  EXPECT_EQ(draws[0].source.left, 60);
  EXPECT_EQ(draws[0].source.top, 10);
  EXPECT_EQ(draws[0].destination.left, 0);
}

TEST_F(LoadingScreenTest, AScreenNeverSetUpDrawsAndStepsNothing) {
  TLoadingScreen screen;
  screen.step();
  screen.draw();
  EXPECT_EQ(screen.getStepsDone(), 0);
  EXPECT_TRUE(env.device().calls().empty());
}

TEST_F(LoadingScreenTest, TheLoadingInfoComesFromTheLoadingObject) {
  TGameBuilder game;
  const TDataHandle loading = game.game().getLinkTarget(kElemGameLoading);
  loading.setNamedSprite(kElemLoadingSprite, info.loadingPicture);
  loading.setBool(kElemLoadingStatusCover, true);
  loading.setPath(kElemLoadingMusic, TFilePath(folder.file("music.mid")));
  TNamedSprite bar = info.statusPicture;
  // Relative to the bar's own position (57, 90): left is 57 + 3 = 60 and top is 90 + 2 = 92 in the
  // rectangle read back.
  bar.setRect(TRect(3, 2, 103, 9));
  loading.getLinkTarget(kElemLoadingStatusSpriteLink).setNamedSprite(kElemSpriteSprite, bar);
  TLoadingInfo read;
  readLoadingInfo(read, loading);
  EXPECT_EQ(read.statusRect, TRect(60, 92, 160, 99));
  // The cover flag is the opposite of grows.
  EXPECT_FALSE(read.grows);
  EXPECT_EQ(read.loadingPicture, info.loadingPicture);
  EXPECT_EQ(read.statusPicture, bar);
  EXPECT_EQ(read.music.getFileName(), "music.mid");
}

}  // namespace
