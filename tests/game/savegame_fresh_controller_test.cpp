// A bookmark saved by one controller and loaded into another one made
// afresh for the same game file: everything the player saw is back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/game/conditions.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/game/savegame_test_support.h"
#include "tests/support/log_capture.h"

namespace {

class SavegameFreshControllerTest : public SavedGameTest {
 protected:
  // The mouse in the middle of the window, away from the edges that
  // scroll the camera.
  void mouseInTheMiddle() {
    state->mouseX = 320;
    state->mouseY = 240;
  }
  // Saved into a bookmark, then a new controller for the game loads it.
  void saveAndLoadInAFreshController() {
    LogCapture log;
    ASSERT_TRUE(game->saveGame(42)) << log.all();
    ASSERT_NO_FATAL_FAILURE(openGame());
    mouseInTheMiddle();
    ASSERT_TRUE(game->loadGame(42)) << log.all();
  }
};

TEST_F(SavegameFreshControllerTest, EverythingThePlayerSawIsBackInAFreshController) {
  ASSERT_NO_FATAL_FAILURE(openGame());
  ASSERT_EQ(game->getScreen().getRecord().getName(), "Hall");
  named(table::kValues, "Gold").setInt(kElemValueInt, 7);
  setConditionValue(named(table::kConditions, "DoorOpen"), true);
  hero().setOutfit(named(table::kOutfits, "Apron"));
  // Down in the cellar: a fresh controller starts in the hall.
  const TDataHandle cellar = named(table::kScreens, "Cellar");
  hero().placeOnScreen(cellar, TPoint(150, 420), -1);
  game->getScreen().changeScreen(cellar, false, false, true);
  ASSERT_EQ(game->getScreen().getRecord(), cellar);
  // 60 percent lies a hair below 0.6 in float: it must not come back as 59.
  game->getScreen().setBrightness(60);
  const float brightness = game->getScreen().getBrightness();
  hero().addItem(named(table::kObjects, "Key"));
  hero().addItem(named(table::kObjects, "Coin"));
  startAction(named(table::kActions, "Waiting"));
  tickActions();
  const TDataHandle wave = named(table::kAnimations, "Wave");
  ASSERT_NE(hero().playAnimation(wave, 1, false), nullptr);
  // The wave past its first frame; the action waited 250 ms.
  advance(130);
  advance(120);
  const TRunningAnimation* waving = findRunningAnimation(wave);
  ASSERT_NE(waving, nullptr);
  const int frame = waving->getFrameIndex();
  ASSERT_GT(frame, 0);
  const int waved = waving->getTimer().elapsed();
  const TDataHandle hello = named(table::kTexts, "Hello");
  game->startText(hello, &hero(), TDataHandle(), TPoint(0, 0));
  ASSERT_TRUE(game->isTextRunning(hello));
  const TDataHandle aside = named(table::kTexts, "Aside");
  game->startBackgroundText(aside, nullptr, TDataHandle(), TPoint(40, 30));
  ASSERT_EQ(game->getBackgroundTexts().size(), 1u);

  LogCapture log;
  ASSERT_TRUE(game->saveGame(42)) << log.all();
  const std::string bookmark = folder.file("savegames/bookmark42.dat");
  std::vector<TComposedRecord> records;
  ASSERT_TRUE(TComposedDirectory::readRecords(TFilePath(bookmark), gKeySettings.savePassword.c_str(), records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].text.find("qmp_savedata42.xml"), std::string::npos);
  EXPECT_EQ(fileNamesIn(folder.file("savegames")), std::vector<std::string>{"bookmark42.dat"});
  EXPECT_EQ(fileNamesIn(temp.path()), std::vector<std::string>{});

  // A new controller, as when the player starts again.
  ASSERT_NO_FATAL_FAILURE(openGame());
  ASSERT_EQ(named(table::kValues, "Gold").getInt(kElemValueInt), 5);
  ASSERT_EQ(hero().getOutfit().getName(), "Coat");
  ASSERT_TRUE(game->loadGame(42)) << log.all();

  EXPECT_EQ(game->getScreen().getRecord().getName(), "Cellar");
  EXPECT_EQ(hero().getScreen().getName(), "Cellar");
  EXPECT_EQ(game->getScreen().getBrightness(), brightness);
  EXPECT_EQ(named(table::kValues, "Gold").getInt(kElemValueInt), 7);
  EXPECT_TRUE(evaluateCondition(named(table::kConditions, "DoorOpen")));
  EXPECT_EQ(hero().getRecord().getName(), "Hero");
  EXPECT_EQ(hero().getPosition(), TPoint(150, 420));
  EXPECT_EQ(hero().getOutfit().getName(), "Apron");
  EXPECT_EQ(carried(), (std::vector<std::string>{"Coin", "Key"}));  // by name
  // The action waits on with the 250 ms it had waited.
  ASSERT_EQ(gRunningActions.size(), 1u);
  EXPECT_EQ(gRunningActions.front()->getAction().getName(), "Waiting");
  EXPECT_TRUE(gRunningActions.front()->isTimerStarted());
  EXPECT_EQ(gRunningActions.front()->getTimer().elapsed(), 250);
  // The hero waves on from the frame and time it had.
  EXPECT_TRUE(hero().isPlayingActionAnimation());
  EXPECT_EQ(hero().getCurrentAnimationRecord().getName(), "Wave");
  waving = findRunningAnimation(named(table::kAnimations, "Wave"));
  ASSERT_NE(waving, nullptr);
  EXPECT_EQ(waving->getFrameIndex(), frame);
  EXPECT_EQ(waving->getTimer().elapsed(), waved);
  // The hero still says the line.
  EXPECT_TRUE(game->isTextRunning(named(table::kTexts, "Hello")));
  EXPECT_EQ(game->getSpeechText().getSpeaker(), &hero());
  ASSERT_EQ(game->getBackgroundTexts().size(), 1u);
  EXPECT_EQ(game->getBackgroundTexts().front()->getText().getName(), "Aside");
  EXPECT_EQ(game->getBackgroundTexts().front()->getPosition(), TPoint(40, 30));
  // Nothing of the save game is left mounted or in the save tables.
  EXPECT_EQ(gComposedDirectory.count(), 0);
  TDataList saved;
  game->getAdventure().getObjects(table::kActionsSave, saved, false);
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(fileNamesIn(temp.path()), std::vector<std::string>{});

  // And the game goes on from there: the wait ends 750 ms later.
  advance(749);
  EXPECT_EQ(gRunningActions.size(), 1u);
  advance(2);
  purgeFinishedActions();
  EXPECT_TRUE(gRunningActions.empty());
}

TEST_F(SavegameFreshControllerTest, TheCameraComesBackWhereItWasAndAsItMoved) {
  ASSERT_NO_FATAL_FAILURE(openGame());
  mouseInTheMiddle();
  const TDataHandle tower = named(table::kScreens, "Tower");
  hero().placeOnScreen(tower, TPoint(150, 900), -1);
  game->getScreen().changeScreen(tower, false, false, true);
  // The camera away from the hero, who stands left of it and below: it
  // turns to follow (back on the left, on downwards) ...
  const TPoint scroll(400, 300);
  const auto scrollTo = [this](const TPoint& at) {
    game->getScreen().setScrollX(static_cast<float>(at.x));
    game->getScreen().setScrollY(static_cast<float>(at.y));
  };
  scrollTo(scroll);
  // The first frame finds the mouse away from the edge it had at the start.
  game->update();
  game->update();
  ASSERT_EQ(game->getHorizontalFollow(), 1);
  ASSERT_EQ(game->getVerticalFollow(), 4);
  // ... when a script stops it following and sends it elsewhere.
  game->setFollowEnabled(false);
  game->setScrollTarget(TPoint(600, 400), false);
  scrollTo(scroll);
  ASSERT_EQ(game->getScreen().getScrollPosition(), scroll);

  ASSERT_NO_FATAL_FAILURE(saveAndLoadInAFreshController());
  ASSERT_EQ(game->getScreen().getRecord(), named(table::kScreens, "Tower"));
  // Where it was, not centred on the hero as a new screen would be.
  EXPECT_EQ(game->getScreen().getScrollPosition(), scroll);
  EXPECT_EQ(game->getHorizontalFollow(), 1);
  EXPECT_EQ(game->getVerticalFollow(), 4);
  EXPECT_TRUE(game->isScrollTargetPending());
  EXPECT_EQ(game->getScrollTarget(), TPoint(600, 400));
  // It goes on to its target and, following nobody, stays there.
  for (int frame = 0; frame < 100 && game->isScrollTargetPending(); ++frame) {
    advance(50);
    game->update();
  }
  ASSERT_FALSE(game->isScrollTargetPending());
  const TPoint reached = game->getScreen().getScrollPosition();
  EXPECT_NEAR(reached.x, 600, 20);
  EXPECT_NEAR(reached.y, 400, 20);
  for (int frame = 0; frame < 10; ++frame) {
    advance(50);
    game->update();
  }
  EXPECT_EQ(game->getScreen().getScrollPosition(), reached);
}

TEST_F(SavegameFreshControllerTest, AConversationAndHiddenBagsAndCursorStayAsTheyWere) {
  struct Case {
    const char* name;
    bool talking;
    bool hidden;
  } cases[] = {
      {"talking", true, false},
      {"bags and cursor hidden", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openGame());
    mouseInTheMiddle();
    ASSERT_NE(game->getInventoryBagLayer(), nullptr);
    if (c.talking) game->startDialog(named(table::kDialogs, "Chat"));
    if (c.hidden) {
      game->hideBags();
      game->hideCursor();
    }
    ASSERT_EQ(game->getDialogBox().isOpen(), c.talking);
    ASSERT_EQ(game->getCursorLayer()->isVisible(), !c.hidden);

    ASSERT_NO_FATAL_FAILURE(saveAndLoadInAFreshController());
    EXPECT_EQ(game->getDialogBox().isOpen(), c.talking);
    EXPECT_EQ(game->getCurrentDialog(), c.talking ? named(table::kDialogs, "Chat") : TDataHandle());
    EXPECT_EQ(game->getInterfaceBagLayer() == nullptr, c.hidden);
    EXPECT_EQ(game->getInventoryBagLayer() == nullptr, c.hidden);
    // Drawn, the frame shows the cursor only where the game showed it.
    game->renderFrame();
    EXPECT_EQ(game->getCursorLayer()->isVisible(), !c.hidden);
  }
}

// A line the hero speaks, without a pause tag, waits for the player; the
// load brings it back as a line that has just started: the cursor is away,
// a click or the skip key cuts it short, and then the script that waited
// on it goes on, the cursor comes back and key actions run again.
TEST_F(SavegameFreshControllerTest, ASpokenLineBroughtBackByALoadIsCutShortAsItWasBeforeTheSave) {
  constexpr int kEnter = 13;
  constexpr int kSpace = 32;
  for (const bool byClick : {true, false}) {
    SCOPED_TRACE(byClick ? "a click" : "the skip key");
    ASSERT_NO_FATAL_FAILURE(openGame());
    mouseInTheMiddle();
    startAction(named(table::kActions, "Greeting"));
    frame();
    ASSERT_TRUE(game->isTextRunning(named(table::kTexts, "Hello")));
    ASSERT_FALSE(game->getCursorLayer()->isVisible());

    ASSERT_NO_FATAL_FAILURE(saveAndLoadInAFreshController());
    ASSERT_TRUE(game->isTextRunning(named(table::kTexts, "Hello")));
    frame();
    EXPECT_FALSE(game->getCursorLayer()->isVisible());
    // A key action waits while the line runs, as before the save.
    game->onKeyUp(kSpace);
    frame();
    EXPECT_EQ(named(table::kValues, "Gold").getInt(kElemValueInt), 5);
    // The line is waited on for good until it is cut short.
    for (int more = 0; more < 25; ++more) frame();
    ASSERT_TRUE(game->isTextRunning(named(table::kTexts, "Hello")));
    if (byClick) {
      game->onMouseClick(320, 240, 0);
    } else {
      game->onKeyUp(kEnter);
    }
    frame();
    frame();
    EXPECT_FALSE(game->isTextRunning(named(table::kTexts, "Hello")));
    EXPECT_EQ(named(table::kValues, "Gold").getInt(kElemValueInt), 6);
    EXPECT_TRUE(game->getCursorLayer()->isVisible());
    game->onKeyUp(kSpace);
    frame();
    EXPECT_EQ(named(table::kValues, "Gold").getInt(kElemValueInt), 9);
  }
}

}  // namespace
