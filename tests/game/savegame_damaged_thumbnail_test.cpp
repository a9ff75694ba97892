// A save game whose thumbnail entry is not a PNG, on the menu: the area
// shows no picture, and the load reads only the save-game file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/game/savegame_archive.h"
#include "player/game/savegame_files.h"
#include "player/game/table_ids.h"
#include "player/scene/savegame_area.h"
#include "player/scene/screen.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/support/log_capture.h"

namespace {

class SavegameDamagedThumbnailTest : public SavedGameTest {
 protected:
  void showMenu() {
    game->getScreen().changeScreen(named(table::kScreens, "Menu"), false, false, false);
    ASSERT_TRUE(game->getScreen().isMenu());
  }
  // The game as the player changed it after the save.
  void changeTheGame() {
    named(table::kValues, "Gold").setInt(kElemValueInt, 9);
    hero().placeOnScreen(named(table::kScreens, "Cellar"), TPoint(200, 300), -1);
    game->getScreen().changeScreen(named(table::kScreens, "Cellar"), false, false, true);
  }
};

TEST_F(SavegameDamagedThumbnailTest, TheAreaShowsNoPictureAndTheLoadReadsOnlyTheSaveGameFile) {
  ASSERT_NO_FATAL_FAILURE(openGame());
  named(table::kValues, "Gold").setInt(kElemValueInt, 7);
  ASSERT_NO_FATAL_FAILURE(showMenu());
  game->getScreen().selectSavegameAreaAt(TPoint(30, 30));
  ASSERT_TRUE(game->saveGame(-1));
  const std::string archive = savegameFileName(false, 0);
  const std::string saveGameFile = entryOf(archive, "qmp_savedata0.xml");
  ASSERT_FALSE(saveGameFile.empty());
  ASSERT_FALSE(entryOf(archive, "qmp_savepic0.png").empty());
  // The entries written again with a thumbnail that is a GIF's first bytes,
  // and once more with the save-game file of no save game beside it.
  struct Case {
    const char* name;
    std::string saveGameFile;
    bool loads;
    const char* message;
  } cases[] = {
      {"the save game whole", saveGameFile, true, nullptr},
      {"no save game inside", "<?xml version=\"1.0\"?>\n<GameData Version=\"57\"></GameData>\n", false,
       "holds no save game of this game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    temp.write("qmp_savedata0.xml", c.saveGameFile);
    temp.write("qmp_savepic0.png", "GIF89a, and then not a PNG at all");
    ASSERT_TRUE(writeSavegameArchive(archive, {TFilePath(temp.file("qmp_savedata0.xml")),
                                               TFilePath(temp.file("qmp_savepic0.png"))},
                                     gKeySettings.savePassword.c_str()));

    ASSERT_NO_FATAL_FAILURE(openGame());
    changeTheGame();
    ASSERT_NO_FATAL_FAILURE(showMenu());
    ASSERT_EQ(game->getScreen().getSavegameAreas().size(), 1u);
    const TMSavegameArea& area = *game->getScreen().getSavegameAreas().front();
    EXPECT_FALSE(area.getThumbnail().hasImage());
    EXPECT_TRUE(area.hasLoadFailed());
    // Drawn, the first area's rectangle stays the menu's: no picture, and
    // no second try to read one.
    env.device().clearCalls();
    game->getScreen().draw();
    for (const TRecordedCall& call : env.device().callsNamed("drawSprite")) {
      EXPECT_FALSE(call.destination.left >= 20 && call.destination.right <= 83 && call.destination.top >= 20 &&
                   call.destination.bottom <= 67)
          << call.text;
    }
    EXPECT_FALSE(area.getThumbnail().hasImage());
    EXPECT_EQ(gComposedDirectory.count(), 0);

    game->getScreen().selectSavegameAreaAt(TPoint(30, 30));
    LogCapture log;
    game->loadGame(-1);
    if (c.loads) {
      EXPECT_EQ(named(table::kValues, "Gold").getInt(kElemValueInt), 7);
      EXPECT_EQ(game->getScreen().getRecord().getName(), "Hall");
      EXPECT_EQ(hero().getScreen().getName(), "Hall");
    } else {
      EXPECT_TRUE(log.contains(c.message)) << log.all();
      EXPECT_EQ(named(table::kValues, "Gold").getInt(kElemValueInt), 9);
      EXPECT_EQ(game->getScreen().getRecord().getName(), "Menu");
      EXPECT_EQ(hero().getScreen().getName(), "Cellar");
      EXPECT_EQ(hero().getPosition(), TPoint(200, 300));
    }
    EXPECT_EQ(gComposedDirectory.count(), 0);
  }
}

}  // namespace
