// Saving into the frame chosen on the menu: the save goes into that frame,
// the choice stays on it, so a load takes that save back and another save
// writes over it; the game started again shows the save in the same frame,
// whatever frames held saves before, were emptied by a delete in between,
// or lie on a page past the last save; bookmarks beside are left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/savegame_area.h"
#include "player/scene/screen.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/game/savegame_test_support.h"
#include "tools/gamebuilder/game_builder.h"

namespace {

constexpr int kFrames = 3;

// The menu with three frames in a row, paged a whole page at a time.
void threeFramesAPage(TGameBuilder& builder) {
  const TDataHandle menu = namedIn(builder, table::kScreens, "Menu");
  std::vector<TRect> frames;
  for (int k = 0; k < kFrames; ++k) frames.emplace_back(20 + 100 * k, 20, 83 + 100 * k, 67);
  menu.setRectList(kElemScreenSavegameAreas, frames);
  menu.setInt(kElemScreenSavegameScrollStep, kFrames);
}

std::string fileOfSlot(int slot) { return "savegame" + std::string(slot < 10 ? "0" : "") + std::to_string(slot) + ".dat"; }

class SavegameChosenFrameTest : public SavedGameTest {
 protected:
  SavegameChosenFrameTest() : SavedGameTest(threeFramesAPage) {}

  // A controller made afresh, as the player started again, on the menu.
  void openMenu() {
    ASSERT_NO_FATAL_FAILURE(openGame());
    game->getScreen().changeScreen(named(table::kScreens, "Menu"), false, false, false);
    ASSERT_TRUE(game->getScreen().isMenu());
  }
  // The frame (0 to 2 on the page shown) clicked, then a frame.
  void choose(int frameShown) {
    const int x = 30 + 100 * frameShown;
    game->onMouseMove(x, 30);
    game->onMouseClick(x, 30, 0);
    frame();
  }
  void page(int pages) {
    for (int p = 0; p < pages; ++p) game->getScreen().scrollSavegameAreas(false);
  }
  int gold() { return named(table::kValues, "Gold").getInt(kElemValueInt); }
  void setGold(int value) { named(table::kValues, "Gold").setInt(kElemValueInt, value); }
  std::map<std::string, std::string> files() {
    std::map<std::string, std::string> bytes;
    if (!std::filesystem::exists(folder.file("savegames"))) return bytes;
    for (const std::string& name : fileNamesIn(folder.file("savegames"))) {
      bytes[name] = readWholeFile(folder.file("savegames/" + name));
    }
    return bytes;
  }
  // The slot the menu shows in each frame of the page from `first` on;
  // -1 for a frame without a save game.
  std::vector<int> shownSlots(int first) {
    const auto& areas = game->getScreen().getSavegameAreas();
    std::vector<int> slots;
    for (int k = first; k < first + kFrames; ++k) {
      const bool held = k < static_cast<int>(areas.size()) && areas[static_cast<size_t>(k)]->exists();
      slots.push_back(held ? areas[static_cast<size_t>(k)]->getSlot() : -1);
    }
    return slots;
  }
};

TEST_F(SavegameChosenFrameTest, ASaveGoesIntoTheChosenFrameAndStaysThereForLoadSaveAndTheNextStart) {
  const struct Case {
    const char* name;
    std::vector<int> saved;    // frames saved into in order, from an empty menu, each on the first page
    std::vector<int> deleted;  // frames whose save is then deleted
    bool bookmarks;            // bookmarks 1 and 4 beside
    int pages;                 // pages turned before the choice
    int chosen;                // the frame chosen on that page
    int slot;                  // the slot the save writes
  } cases[] = {
      {"the first frame of an empty menu", {}, {}, false, 0, 0, 0},
      {"the middle frame of an empty menu", {}, {}, false, 0, 1, 1},
      {"the last frame of an empty menu", {}, {}, true, 0, 2, 2},
      {"after a save in the first frame", {0}, {}, false, 0, 2, 2},
      {"between two saves", {0, 1, 2}, {1}, true, 0, 1, 1},
      {"the frame of a deleted first save", {0, 1}, {0}, false, 0, 0, 0},
      {"over a save", {0, 1}, {}, false, 0, 1, 1},
      {"a page past the last save", {0, 1, 2}, {}, false, 1, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder.file("savegames"));
    ASSERT_NO_FATAL_FAILURE(openMenu());
    if (c.bookmarks) {
      setGold(77);
      ASSERT_TRUE(game->saveGame(1));
      ASSERT_TRUE(game->saveGame(4));
    }
    for (size_t i = 0; i < c.saved.size(); ++i) {
      setGold(10 + static_cast<int>(i));
      choose(c.saved[i]);
      ASSERT_TRUE(game->saveGame(-1));
    }
    for (const int frameShown : c.deleted) {
      choose(frameShown);
      ASSERT_TRUE(game->deleteSavegame(-1));
    }
    // The game started again, the menu shown, the frame chosen.
    ASSERT_NO_FATAL_FAILURE(openMenu());
    page(c.pages);
    const int first = game->getScreen().getFirstShownArea();
    ASSERT_EQ(first, c.pages * kFrames);
    const std::map<std::string, std::string> before = files();
    choose(c.chosen);
    const int index = first + c.chosen;
    ASSERT_EQ(game->getScreen().getSelectedArea(), index);

    setGold(50);
    ASSERT_TRUE(game->saveGame(-1));
    std::map<std::string, std::string> after = files();
    for (const auto& [name, bytes] : before) {
      if (name != fileOfSlot(c.slot)) {
        EXPECT_TRUE(after[name] == bytes) << name << " changed";
      }
    }
    if (!after.contains(fileOfSlot(c.slot))) {
      ADD_FAILURE() << fileOfSlot(c.slot) << " not written; the save games: " << testing::PrintToString(fileNamesIn(folder.file("savegames")));
      continue;
    }
    EXPECT_EQ(after.size(), before.size() + (before.contains(fileOfSlot(c.slot)) ? 0 : 1));
    // The choice stays on the frame, which now holds the save.
    EXPECT_EQ(game->getScreen().getSelectedArea(), index);
    std::vector<int> shown = shownSlots(first);
    EXPECT_EQ(shown[static_cast<size_t>(c.chosen)], c.slot);

    // A second save writes over it; load takes it back (and leaves the
    // menu for the saved scene).
    setGold(52);
    ASSERT_TRUE(game->saveGame(-1));
    const std::map<std::string, std::string> again = files();
    EXPECT_EQ(again.size(), after.size());
    EXPECT_NE(again.at(fileOfSlot(c.slot)), after.at(fileOfSlot(c.slot)));
    EXPECT_EQ(game->getScreen().getSelectedArea(), index);
    setGold(51);
    EXPECT_TRUE(game->loadGame(-1));
    EXPECT_EQ(gold(), 52);

    // Started again: the save is in the frame it went into, the others in
    // theirs; the choice there loads it.
    ASSERT_NO_FATAL_FAILURE(openMenu());
    page(c.pages);
    EXPECT_EQ(shownSlots(first), shown);
    choose(c.chosen);
    setGold(53);
    EXPECT_TRUE(game->loadGame(-1));
    EXPECT_EQ(gold(), 52);
  }
}

}  // namespace
