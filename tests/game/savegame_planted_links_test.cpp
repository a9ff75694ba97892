// Links another user planted in a shared temporary folder, at the names a
// save writes before it packs them: the save writes files of its own, and
// what the links point to stays as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/game/savegame_files.h"
#include "player/game/table_ids.h"
#include "player/scene/screen.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/game/savegame_test_support.h"

namespace {

class SavegamePlantedLinksTest : public SavedGameTest {};

TEST_F(SavegamePlantedLinksTest, TheSaveWritesItsOwnFilesAndLeavesTheLinkedOnesAlone) {
  folder.write("letter.txt", "a letter of the user's");
  folder.write("holiday.png", "\x89PNG of the user's holiday");
  ASSERT_EQ(::symlink(folder.file("letter.txt").c_str(), temp.file("qmp_savedata0.xml").c_str()), 0);
  ASSERT_EQ(::symlink(folder.file("holiday.png").c_str(), temp.file("qmp_savepic0.png").c_str()), 0);

  ASSERT_NO_FATAL_FAILURE(openGame());
  game->getScreen().changeScreen(named(table::kScreens, "Menu"), false, false, false);
  game->getScreen().selectSavegameAreaAt(TPoint(30, 30));
  ASSERT_TRUE(game->saveGame(-1));

  EXPECT_EQ(folder.read("letter.txt"), "a letter of the user's");
  EXPECT_EQ(folder.read("holiday.png"), "\x89PNG of the user's holiday");
  const std::string archive = savegameFileName(false, 0);
  EXPECT_EQ(entryOf(archive, "qmp_savepic0.png").substr(0, 8), "\x89PNG\r\n\x1A\n");
  // The links went with the old files of their names.
  EXPECT_TRUE(fileNamesIn(temp.path()).empty());
  // What was saved is the game's state.
  ASSERT_NO_FATAL_FAILURE(openGame());
  game->getScreen().changeScreen(named(table::kScreens, "Menu"), false, false, false);
  game->getScreen().selectSavegameAreaAt(TPoint(30, 30));
  EXPECT_TRUE(game->loadGame(-1));
  EXPECT_EQ(game->getScreen().getRecord().getName(), "Hall");
}

}  // namespace
