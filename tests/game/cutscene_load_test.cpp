// A save game loaded by a cutscene's own script, played through or skipped
// with Escape: the game goes on as the loaded one, out of the cutscene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/scene/screen.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/game/script_fixture.h"
#include "tests/support/log_capture.h"

namespace {

constexpr int kSlot = 42;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kLoadBookmark = 65;
constexpr int kChangeScreen = 46;

class CutsceneLoadTest : public SavedGameTest {
 protected:
  // The game in the hall, saved into the bookmark outside any cutscene.
  void openSavedGame() {
    ASSERT_NO_FATAL_FAILURE(openGame());
    LogCapture log;
    ASSERT_TRUE(game->saveGame(kSlot)) << log.all();
  }
  TScriptPart setGold(int gold) { return {cmd::kSetValue, named(table::kValues, "Gold"), 0, {}, gold}; }
  int gold() { return named(table::kValues, "Gold").getInt(kElemValueInt); }
};

TEST_F(CutsceneLoadTest, ALoadInsideACutsceneEndsItSoThatKeyActionsRunAgain) {
  ASSERT_NO_FATAL_FAILURE(openSavedGame());
  script({setGold(9)}, kKeySpace);
  game->buildKeyActions();
  // What follows the load would run on the loaded game: it must not.
  startAction(script({{cmd::kBeginCutscene}, {kLoadBookmark, {}, kSlot}, setGold(7)}));
  LogCapture log;
  advance(1);
  ASSERT_EQ(log.all().find("cannot be opened"), std::string::npos) << log.all();
  EXPECT_EQ(gold(), 5);
  EXPECT_FALSE(game->isCutsceneRunning());

  game->onKeyUp(kKeySpace);
  advance(1);
  EXPECT_EQ(gold(), 9);
}

TEST_F(CutsceneLoadTest, ACutsceneThatLoadsEndsInTheLoadedGameSkippedOrPlayedThrough) {
  for (const bool skipped : {false, true}) {
    SCOPED_TRACE(skipped ? "skipped" : "played through");
    ASSERT_NO_FATAL_FAILURE(openSavedGame());
    startAction(script({{cmd::kBeginCutscene},
                        {cmd::kPause, {}, 5000},
                        {kChangeScreen, named(table::kScreens, "Cellar")},
                        {kLoadBookmark, {}, kSlot},
                        {cmd::kEndCutscene}}));
    advance(1);
    ASSERT_TRUE(game->isCutsceneRunning());
    if (skipped) {
      game->onKeyUp(kKeyEscape);
    } else {
      advance(5001);
    }
    // The bookmark's hall, not the cellar the cutscene went to first.
    EXPECT_EQ(game->getScreen().getRecord().getName(), "Hall");
    EXPECT_EQ(hero().getScreen().getName(), "Hall");
    EXPECT_FALSE(game->isCutsceneRunning());
  }
}

// A bookmark saved by a cutscene after it changed the screen holds what
// the cutscene changed, played through or skipped: a skip notes the
// changes for its end, and the bookmark is saved before that.
TEST_F(CutsceneLoadTest, ABookmarkSavedInsideACutsceneHoldsItsScreenSkippedOrPlayedThrough) {
  constexpr int kObjectScreen = 10;
  constexpr int kPersonScreen = 54;
  constexpr int kSaveBookmark = 64;
  const struct Case {
    const char* name;
    int command;
    bool heroInTheCellar;  // before the cutscene
    const char* heroScreen;  // in the bookmark
  } cases[] = {
      {"a screen", kChangeScreen, false, "Hall"},
      {"an object's screen", kObjectScreen, false, "Cellar"},
      {"a person's screen", kPersonScreen, true, "Cellar"},
  };
  for (const Case& c : cases) {
    for (const bool skipped : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (skipped ? ", skipped" : ", played through"));
      ASSERT_NO_FATAL_FAILURE(openGame());
      const TDataHandle hall = named(table::kScreens, "Hall");
      const TDataHandle cellar = named(table::kScreens, "Cellar");
      TDataHandle stairs = game->getAdventure().createObject(table::kObjects, cellar, kElemScreenObjects);
      stairs.setPoint(kElemObjectPosition, TPoint(200, 420));
      if (c.heroInTheCellar) hero().placeOnScreen(cellar, TPoint(150, 420), -1);
      TScriptPart change = {kChangeScreen, cellar};
      if (c.command == kObjectScreen) change = {kObjectScreen, stairs, 0, hero().getRecord()};
      if (c.command == kPersonScreen) change = {kPersonScreen, hero().getRecord()};
      startAction(script({{cmd::kBeginCutscene}, {cmd::kPause, {}, 5000}, change, {kSaveBookmark, {}, kSlot},
                          {cmd::kEndCutscene}}));
      frame();
      ASSERT_TRUE(game->isCutsceneRunning());
      if (skipped) {
        game->onKeyUp(kKeyEscape);
      } else {
        GameTestEnvironment::advance(5000);
      }
      frame();
      ASSERT_FALSE(game->isCutsceneRunning());
      ASSERT_EQ(game->getScreen().getRecord(), cellar);

      // Back in the hall, the bookmark brings the cellar back.
      hero().placeOnScreen(hall, TPoint(320, 400), -1);
      game->getScreen().changeScreen(hall, false, false, true);
      LogCapture log;
      ASSERT_TRUE(game->loadGame(kSlot)) << log.all();
      EXPECT_EQ(game->getScreen().getRecord().getName(), "Cellar");
      EXPECT_EQ(hero().getScreen().getName(), c.heroScreen);
    }
  }
}

}  // namespace
