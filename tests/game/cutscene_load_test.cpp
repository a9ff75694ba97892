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
  // An Action of the game with the parts; keyed to a key when key is not 0.
  TDataHandle script(const std::vector<TScriptPart>& parts, int key = 0) {
    TDataHandle action =
        game->getAdventure().createObject(table::kActions, game->getAdventure().getRoot(), kElemGameActions);
    if (key != 0) action.setInt(kElemActionExecutionType, key);
    for (const TScriptPart& part : parts) addScriptPart(game->getAdventure(), action, part);
    return action;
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

}  // namespace
