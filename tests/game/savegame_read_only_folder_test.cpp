// A game whose savegames/ folder cannot be written any more (installed
// read-only after it was played): its save games stay on the menu and load,
// new ones go to the user's data folder, and both are listed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/savegame_area.h"
#include "player/scene/screen.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/game/savegame_test_support.h"
#include "tests/support/environment_setting.h"
#include "tests/support/log_capture.h"
#include "tests/support/read_only_folder.h"

namespace {

class SavegameReadOnlyFolderTest : public SavedGameTest {
 protected:
  void showMenu() {
    game->getScreen().changeScreen(named(table::kScreens, "Menu"), false, false, false);
    ASSERT_TRUE(game->getScreen().isMenu());
  }
  std::vector<int> shownSlots() {
    std::vector<int> slots;
    for (const auto& area : game->getScreen().getSavegameAreas()) slots.push_back(area->getSlot());
    return slots;
  }
  // Saves the game with Gold at the value into the menu's rectangle
  // (0 or 1).
  void saveInto(int rectangle, int gold) {
    named(table::kValues, "Gold").setInt(kElemValueInt, gold);
    ASSERT_NO_FATAL_FAILURE(showMenu());
    game->getScreen().selectSavegameAreaAt(TPoint(30 + 100 * rectangle, 30));
    LogCapture log;
    ASSERT_TRUE(game->saveGame(-1)) << log.all();
  }
  // Gold after loading the area in the menu's rectangle, in a fresh
  // controller where Gold was changed first.
  int goldLoadedFrom(int rectangle) {
    openGame();
    named(table::kValues, "Gold").setInt(kElemValueInt, 99);
    showMenu();
    game->getScreen().selectSavegameAreaAt(TPoint(30 + 100 * rectangle, 30));
    LogCapture log;
    EXPECT_TRUE(game->loadGame(-1)) << log.all();
    return named(table::kValues, "Gold").getInt(kElemValueInt);
  }
  // The file's time an hour from now: a clock set wrong, or a FAT disk's
  // local times.
  static void moveTime(const std::string& file, std::chrono::hours by) {
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() + by);
  }
  TMSavegameArea& shownArea(size_t index) { return *game->getScreen().getSavegameAreas().at(index); }
  // The game's savegames/ folder closed, and new saves sent to the data
  // folder, for the rest of the test.
  void closeGameFolder() {
    closed = std::make_unique<ReadOnlyFolder>(beside);
    dataHome = std::make_unique<EnvironmentSetting>("XDG_DATA_HOME", data.path());
  }
  // Then slot 0 saved again, with Gold 8, in a fresh controller.
  void closeGameFolderAndSaveAgain() {
    closeGameFolder();
    ASSERT_NO_FATAL_FAILURE(openGame());
    ASSERT_NO_FATAL_FAILURE(saveInto(0, 8));
  }

  TempFolder data;  // the user's data folder
  const std::string beside = folder.file("savegames");
  const std::string fallback = data.file("quelp/game/savegames");
  std::unique_ptr<ReadOnlyFolder> closed;
  std::unique_ptr<EnvironmentSetting> dataHome;
};

TEST_F(SavegameReadOnlyFolderTest, OldSaveGamesStayListedAndLoadAndNewOnesGoToTheDataFolder) {
  ASSERT_NO_FATAL_FAILURE(openGame());
  ASSERT_NO_FATAL_FAILURE(saveInto(0, 7));
  ASSERT_EQ(fileNamesIn(beside), std::vector<std::string>{"savegame00.dat"});
  closeGameFolder();

  // The save game beside the game is on the menu, with its picture, and
  // loads.
  ASSERT_NO_FATAL_FAILURE(openGame());
  ASSERT_NO_FATAL_FAILURE(showMenu());
  ASSERT_EQ(shownSlots(), std::vector<int>{0});
  EXPECT_TRUE(game->getScreen().getSavegameAreas().front()->getThumbnail().hasImage());
  EXPECT_EQ(goldLoadedFrom(0), 7);

  // A new save goes to the data folder; the old folder stays as it was.
  ASSERT_NO_FATAL_FAILURE(saveInto(1, 8));
  EXPECT_EQ(fileNamesIn(fallback), std::vector<std::string>{"savegame01.dat"});
  EXPECT_EQ(fileNamesIn(beside), std::vector<std::string>{"savegame00.dat"});

  // Both are listed and load.
  ASSERT_NO_FATAL_FAILURE(openGame());
  ASSERT_NO_FATAL_FAILURE(showMenu());
  EXPECT_EQ(shownSlots(), (std::vector<int>{0, 1}));
  EXPECT_EQ(goldLoadedFrom(0), 7);
  EXPECT_EQ(goldLoadedFrom(1), 8);

  // Saved over, slot 0 lies in both folders: it is listed once, and the
  // save just written is the one that loads, whatever the files' times say.
  ASSERT_NO_FATAL_FAILURE(saveInto(0, 6));
  EXPECT_EQ(fileNamesIn(fallback), (std::vector<std::string>{"savegame00.dat", "savegame01.dat"}));
  EXPECT_EQ(fileNamesIn(beside), std::vector<std::string>{"savegame00.dat"});
  ASSERT_NO_FATAL_FAILURE(openGame());
  ASSERT_NO_FATAL_FAILURE(showMenu());
  EXPECT_EQ(shownSlots(), (std::vector<int>{0, 1}));
  EXPECT_EQ(goldLoadedFrom(0), 6);
  moveTime(fallback + "/savegame00.dat", -std::chrono::hours(1));
  EXPECT_EQ(goldLoadedFrom(0), 6);
}

// Once the game's folder is closed the player writes only to the data
// folder, so its copy of a slot is the one the player wrote last: it is
// listed, shown and loaded even where the copy beside the game has the
// later time.
TEST_F(SavegameReadOnlyFolderTest, TheDataFoldersCopyWinsOverALaterCopyBesideTheGame) {
  ASSERT_NO_FATAL_FAILURE(openGame());
  ASSERT_NO_FATAL_FAILURE(saveInto(0, 7));
  ASSERT_NO_FATAL_FAILURE(closeGameFolderAndSaveAgain());
  moveTime(beside + "/savegame00.dat", std::chrono::hours(1));

  ASSERT_NO_FATAL_FAILURE(openGame());
  ASSERT_NO_FATAL_FAILURE(showMenu());
  ASSERT_EQ(shownSlots(), std::vector<int>{0});
  EXPECT_EQ(shownArea(0).getFileName(), fallback + "/savegame00.dat");
  EXPECT_TRUE(shownArea(0).getThumbnail().hasImage());
  EXPECT_EQ(goldLoadedFrom(0), 8);
}

// The game's folder cannot be written, so nothing in it is deleted: a slot
// only there stays on the menu, and a slot saved again since loses only
// its copy in the data folder, so the old save beside the game comes back.
TEST_F(SavegameReadOnlyFolderTest, DeletingLeavesTheSavesBesideTheGame) {
  ASSERT_NO_FATAL_FAILURE(openGame());
  ASSERT_NO_FATAL_FAILURE(saveInto(0, 7));
  ASSERT_NO_FATAL_FAILURE(saveInto(1, 9));
  ASSERT_NO_FATAL_FAILURE(closeGameFolderAndSaveAgain());

  ASSERT_NO_FATAL_FAILURE(openGame());
  ASSERT_NO_FATAL_FAILURE(showMenu());
  game->getScreen().selectSavegameAreaAt(TPoint(130, 30));
  EXPECT_FALSE(game->deleteSavegame(-1));
  game->getScreen().selectSavegameAreaAt(TPoint(30, 30));
  EXPECT_TRUE(game->deleteSavegame(-1));
  EXPECT_EQ(fileNamesIn(beside), (std::vector<std::string>{"savegame00.dat", "savegame01.dat"}));
  EXPECT_EQ(fileNamesIn(fallback), std::vector<std::string>{});
  ASSERT_EQ(shownSlots(), (std::vector<int>{0, 1}));
  EXPECT_EQ(shownArea(0).getFileName(), beside + "/savegame00.dat");
  EXPECT_EQ(goldLoadedFrom(0), 7);
  EXPECT_EQ(goldLoadedFrom(1), 9);
}

}  // namespace
