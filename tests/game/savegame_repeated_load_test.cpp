// One running controller that saves and loads the same bookmark again and
// again, as a player does: every load gives back the game as it was saved,
// not the game with what the loads before it brought back.
#include <gtest/gtest.h>

#include <string>

#include "player/game/display_text.h"
#include "player/game/game_controller.h"
#include "player/game/table_ids.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/support/log_capture.h"

namespace {

class SavegameRepeatedLoadTest : public SavedGameTest {};

TEST_F(SavegameRepeatedLoadTest, EachLoadBringsBackTheOneBackgroundTextThatRan) {
  ASSERT_NO_FATAL_FAILURE(openGame());
  game->startBackgroundText(named(table::kTexts, "Aside"), nullptr, TDataHandle(), TPoint(40, 30));
  ASSERT_EQ(game->getBackgroundTexts().size(), 1u);
  const std::string bookmark = folder.file("savegames/bookmark42.dat");

  LogCapture log;
  size_t firstEntry = 0;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(game->saveGame(42)) << log.all();
    const size_t entry = entryOf(bookmark, "qmp_savedata42.xml").size();
    ASSERT_GT(entry, 0u);
    if (round == 1) firstEntry = entry;
    EXPECT_EQ(entry, firstEntry);
    ASSERT_TRUE(game->loadGame(42)) << log.all();
    ASSERT_EQ(game->getBackgroundTexts().size(), 1u);
    EXPECT_EQ(game->getBackgroundTexts().front()->getText().getName(), "Aside");
  }
}

}  // namespace
