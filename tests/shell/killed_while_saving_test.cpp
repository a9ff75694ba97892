// The player killed while it writes a save game: a game whose start action
// saves bookmark 1 and quits is played once; then the player is stopped in
// the middle of saving it again, at many points of the archive.  The
// earlier save game is left whole every time, and still loads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/game/table_ids.h"
#include "tests/shell/player_process.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/game_builder.h"

namespace {

// Generous: a sanitizer build under software OpenGL starts slowly.
constexpr int kRunMilliseconds = 60000;

// One screen, the hero, and a start action: save bookmark 1, then quit.
void writeSavingGame(const std::string& file) {
  TGameBuilder game;
  const TDataHandle& root = game.game();
  root.setPoint(kElemWindowResolution, TPoint(320, 240));
  const TDataHandle room = game.create(table::kScreens, root, kElemScreenLinks, "Room");
  game.link(root, kElemFirstScreen, room);
  game.link(root, kElemGameFirstPerson, game.create(table::kPersons, root, kElemPersonLinks, "Hero"));
  const TDataHandle start = game.create(table::kActions, root, kElemGameActions, "SaveAndQuit");
  game.link(root, kElemGameStartAction, start);
  const TDataHandle save = game.create(table::kActionParts, start, kElemActionActionParts, "Save");
  save.getLinkTarget(kElemActionPartLink).deleteObject();
  save.setInt(kElemActionPartCommand, 64);
  save.setInt(kElemActionPartInt, 1);
  game.create(table::kActionParts, start, kElemActionActionParts, "Quit").setInt(kElemActionPartCommand, 55);
  ASSERT_TRUE(game.writeGameData(file));
}

// The files of the folder other than the bookmark: the temporary archives
// the killed saves left.
std::vector<std::string> leftBeside(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() != "bookmark01.dat") names.push_back(entry.path());
  }
  return names;
}

class KilledWhileSavingTest : public testing::Test, private TAdventureDefinitionsRegistered {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    ASSERT_NO_FATAL_FAILURE(writeSavingGame(folder.file("saver.qdt")));
  }
  ~KilledWhileSavingTest() override { gComposedDirectory.clear(); }

  // The player on the game, with the environment; its exit code.
  int play(const std::vector<std::string>& environment) {
    PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "saver.qdt"}, folder.path(), environment);
    EXPECT_TRUE(player.started());
    return player.waitForExit(kRunMilliseconds);
  }

  // The bookmark mounts with the save password and its save-game file
  // reads as a save game with its caption (the hero stands on no screen:
  // the caption is the date and time alone, " d.m.yyyy, h:mmh").
  bool bookmarkLoads() {
    const TFilePath archive(bookmark);
    if (!addComposedFile(archive, gKeySettings.savePassword.c_str())) return false;
    TQuillardenAdventure saved;
    saved.reset();
    const bool read = saved.loadSavegame("qmp_savedata1.xml", TFilePath(folder.file("saver.qdt")), nullptr,
                                         gKeySettings.savePassword, true);
    unmountComposedFile(archive);
    const std::string caption = saved.getRoot().getString(kElemSaveGameName);
    return read && !caption.empty() && caption.back() == 'h';
  }

  TempFolder folder;
  const std::string bookmark = folder.file("savegames/bookmark01.dat");
};

TEST_F(KilledWhileSavingTest, TheEarlierSaveGameSurvivesAKillAtAnyPointOfTheNextSave) {
  ASSERT_EQ(play({}), 0) << readWholeFile(folder.file("messages.log"));
  ASSERT_TRUE(bookmarkLoads());
  const std::string earlier = readWholeFile(bookmark);
  const int64_t size = static_cast<int64_t>(earlier.size());
  ASSERT_GT(size, 100);

  // Nothing of the new archive, inside its directory, inside the save-game
  // file, one byte short, and all of it but not yet renamed.
  for (const int64_t stop : {int64_t{0}, int64_t{7}, int64_t{40}, size / 2, size - 1, size}) {
    SCOPED_TRACE("stopped after " + std::to_string(stop) + " of " + std::to_string(size) + " bytes");
    EXPECT_EQ(play({"QUELP_TEST_SAVE_STOP_AFTER=" + std::to_string(stop)}), -2000) << "the player was not stopped";
    EXPECT_EQ(readWholeFile(bookmark), earlier);
    EXPECT_TRUE(bookmarkLoads());
    // What the killed save left: its temporary archive, cut where it stopped.
    const std::vector<std::string> left = leftBeside(folder.file("savegames"));
    ASSERT_EQ(left.size(), 1u);
    // (The caption holds the time: the new archive may be a byte longer or
    // shorter than the earlier one.)
    const auto cut = static_cast<int64_t>(std::filesystem::file_size(left[0]));
    if (stop < size - 16) {
      EXPECT_EQ(cut, stop);
    } else {
      EXPECT_LE(cut, stop);
    }
    std::filesystem::remove(left[0]);
  }
  // Not stopped, the player saves anew.
  EXPECT_EQ(play({}), 0);
  EXPECT_TRUE(bookmarkLoads());
  EXPECT_TRUE(leftBeside(folder.file("savegames")).empty());
}

}  // namespace
