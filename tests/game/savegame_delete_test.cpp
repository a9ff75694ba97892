// Deleting a save game from the menu, then saving at once: the save goes
// into the frame still chosen, now empty, never into another save game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/scene/savegame_area.h"
#include "player/scene/screen.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/game/savegame_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kSaveGame = 35;
constexpr int kDeleteSavegame = 121;

class SavegameDeleteTest : public SavedGameTest {
 protected:
  // The menu's rectangle (0 or 1) clicked, then a frame.
  void choose(int rectangle) {
    const int x = 30 + 100 * rectangle;
    game->onMouseMove(x, 30);
    game->onMouseClick(x, 30, 0);
    frame();
  }
  // A script of the one part run by the next frame.
  void run(const TScriptPart& part) {
    startAction(script({part}));
    frame();
  }
  void saveInto(int rectangle, int gold) {
    named(table::kValues, "Gold").setInt(kElemValueInt, gold);
    choose(rectangle);
    run({kSaveGame});
    ASSERT_FALSE(bytesOf("savegame0" + std::to_string(rectangle) + ".dat").empty());
  }
  std::string bytesOf(const std::string& name) { return readWholeFile(folder.file("savegames/" + name)); }
};

TEST_F(SavegameDeleteTest, ASaveRightAfterADeleteGoesIntoTheChosenFrameAgain) {
  const struct Case {
    const char* name;
    int saves;           // savegame00.dat and on, one per Gold value
    int chosen;          // the rectangle chosen before the delete
    TScriptPart remove;  // the part that deletes
    // The files after the delete and the save, and the one the save wrote.
    std::vector<std::string> files;
    std::string written;
  } cases[] = {
      {"the first of two", 2, 0, {kDeleteSavegame, {}, 0}, {"savegame00.dat", "savegame01.dat"}, "savegame00.dat"},
      {"the second of two", 2, 1, {kDeleteSavegame, {}, 0}, {"savegame00.dat", "savegame01.dat"}, "savegame01.dat"},
      {"a bookmark, the area kept", 2, 0, {kDeleteSavegame, {}, 1, {}, 5},
       {"savegame00.dat", "savegame01.dat"}, "savegame00.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openGame());
    game->getScreen().changeScreen(named(table::kScreens, "Menu"), false, false, false);
    ASSERT_TRUE(game->getScreen().isMenu());
    for (int slot = 0; slot < c.saves; ++slot) ASSERT_NO_FATAL_FAILURE(saveInto(slot, 10 + slot));
    ASSERT_TRUE(game->saveGame(5));
    std::map<std::string, std::string> before;
    for (const std::string& name : fileNamesIn(folder.file("savegames"))) before[name] = bytesOf(name);

    choose(c.chosen);
    run(c.remove);
    named(table::kValues, "Gold").setInt(kElemValueInt, 99);
    run({kSaveGame});
    std::vector<std::string> files = fileNamesIn(folder.file("savegames"));
    std::erase(files, "bookmark05.dat");
    EXPECT_EQ(files, c.files);
    for (const std::string& name : files) EXPECT_EQ(bytesOf(name) != before[name], name == c.written) << name;
    std::filesystem::remove_all(folder.file("savegames"));
  }
}

}  // namespace
