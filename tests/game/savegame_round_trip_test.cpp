// Saving the game into a bookmark and loading it back; damaged save games
// change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/game/conditions.h"
#include "player/game/running_action.h"
#include "player/game/savegame_archive.h"
#include "player/game/savegame_files.h"
#include "player/game/table_ids.h"
#include "tests/game/savegame_test_support.h"
#include "tests/game/script_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

// Saves a small scripted game into bookmark files in a temporary folder, moves the game on, and
// checks what a load brings back or leaves alone. The constructor sets the state to be saved: gold
// 5, door condition true, screen Hall. changeTheGame replaces each of these with another value, so
// a test can tell from any of them which state the game is in. The save folder, the temporary
// path, the mounted archives and the running actions are shared beyond the fixture, so the
// destructor resets the paths and the tests check that nothing stays mounted.
class SavegameRoundTripTest : public ScriptTest {
 protected:
  SavegameRoundTripTest() {
    // A file path goes in, not a folder: the bookmarks then appear in "savegames" beside demo.qdt,
    // where the tests look for them.
    setSavegameFolder(TFilePath(saves.file("demo.qdt")));
    setTempPath(temp.path());
    gold = value("Gold", 5);
    door = variable("DoorOpen", false);
    setConditionValue(door, true);
    hall = create(table::kScreens, "Hall");
    game.getScreen().setRecord(hall);
    game.getScreen().activate();
    waiting = action("Waiting", {{cmd::kPause, {}, 1000}, marker(0)});
  }
  ~SavegameRoundTripTest() override {
    resetSavegameFolderForTests();
    setTempPath("c:/");
  }

  // The game after the save: everything moved on.
  void changeTheGame() {
    gold.setInt(kElemValueInt, 9);
    setConditionValue(door, false);
    // The clock has to move before the tick. 5000 is past the 1000 pause of a running "Waiting",
    // so the tick finishes it and the purge drops it from the list.
    advance(5000);
    tickActions();
    purgeFinishedActions();
    game.getScreen().setRecord(create(table::kScreens, "Cellar"));
    game.getScreen().activate();
  }
  void expectTheChangedGame() {
    EXPECT_EQ(gold.getInt(kElemValueInt), 9);
    EXPECT_FALSE(evaluateCondition(door));
    EXPECT_EQ(game.getScreen().getRecord().getName(), "Cellar");
  }

  TempFolder saves;
  TempFolder temp;
  TDataHandle gold, door, hall, waiting;
};

TEST_F(SavegameRoundTripTest, ABookmarkBringsBackValuesConditionsScreenAndWaitingActions) {
  TRunningAction* running = startAction(waiting);
  tickActions();
  advance(400);
  // Command 64 saves into slot 42 during the tick. The long pause after it keeps this action
  // unfinished, so its absence after the load shows that a saving action is kept out of its own
  // save, not that it had ended.
  const TDataHandle saving = action("Saving", {{64, {}, 42}, {cmd::kPause, {}, 100000}});
  startAction(saving);
  tickActions();
  ASSERT_TRUE(saves.exists("savegames/bookmark42.dat"));
  // One entry, and no temporary file left anywhere.
  std::vector<TComposedRecord> records;
  ASSERT_TRUE(TComposedDirectory::readRecords(TFilePath(saves.file("savegames/bookmark42.dat")),
                                              gKeySettings.savePassword.c_str(), records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].text.find("qmp_savedata42.xml"), std::string::npos);
  EXPECT_EQ(fileNamesIn(saves.file("savegames")), std::vector<std::string>{"bookmark42.dat"});
  EXPECT_EQ(fileNamesIn(temp.path()), std::vector<std::string>{});
  // The qualified name calls TGameController's own version, whatever the class of the test's game
  // may override.
  EXPECT_TRUE(game.TGameController::savegameExists(42));
  EXPECT_FALSE(game.TGameController::savegameExists(41));
  ASSERT_TRUE(running->isTimerStarted());

  changeTheGame();
  // The wait ran out in the changed game: 400 + 5000 is past 1000, so the marker behind the pause
  // ran once.
  EXPECT_EQ(marks(), 1);
  LogCapture log;
  ASSERT_TRUE(game.loadGame(42)) << log.all();
  EXPECT_EQ(gold.getInt(kElemValueInt), 5);
  EXPECT_TRUE(evaluateCondition(door));
  EXPECT_EQ(game.getScreen().getRecord(), hall);
  // The waiting action is back with the time it had waited; the saving one
  // is not.
  purgeFinishedActions();
  std::vector<std::string> names;
  for (const auto& each : gRunningActions) names.push_back(each->getAction().getName());
  EXPECT_EQ(names, std::vector<std::string>{"Waiting"});
  EXPECT_EQ(gRunningActions.front()->getTimer().elapsed(), 400);
  // Counting starts again from zero, so the mark below can only come from the restored action. It
  // had waited 400, and 601 more makes 1001, just past its pause of 1000.
  marksValue.setInt(kElemValueInt, 0);
  advance(601);
  tickActions();
  EXPECT_EQ(marks(), 1);
  // The save tables are empty again, and the archive is not left mounted.
  TDataList saved;
  document().getObjects(table::kActionsSave, saved, false);
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(gComposedDirectory.count(), 0);

  // Deleting the bookmark removes its file.
  EXPECT_TRUE(game.deleteSavegame(42));
  EXPECT_FALSE(saves.exists("savegames/bookmark42.dat"));
  // With the file gone, a second delete has nothing to remove and reports false.
  EXPECT_FALSE(game.deleteSavegame(42));
}

TEST_F(SavegameRoundTripTest, DamagedSaveGamesFailAndLeaveTheGameAsItIs) {
  ASSERT_TRUE(game.saveGame(1));
  const std::string good = saves.read("savegames/bookmark01.dat");
  // A save-game entry that is no save game: the game's own data file.
  temp.write("qmp_savedata4.xml", "<?xml version=\"1.0\"?>\n<GameData Version=\"57\"></GameData>\n");
  ASSERT_TRUE(writeSavegameArchive(saves.file("savegames/bookmark04.dat"), {TFilePath(temp.file("qmp_savedata4.xml"))},
                                   gKeySettings.savePassword.c_str()));
  // The good save game under another password.
  ASSERT_TRUE(addComposedFile(TFilePath(saves.file("savegames/bookmark01.dat")), gKeySettings.savePassword.c_str()));
  // The mounted entry tells where its bytes lie in the bookmark file. They are cut out by offset
  // and size as they are stored there, then packed again under the password "OTHER".
  const TComposedEntry found = gComposedDirectory.entry(0);
  temp.write("qmp_savedata7.xml", readWholeFile(found.file).substr(static_cast<size_t>(found.offset),
                                                                   static_cast<size_t>(found.size)));
  // Unmounted before the cases run, since each of them expects an empty composed directory.
  unmountComposedFile(TFilePath(saves.file("savegames/bookmark01.dat")));
  ASSERT_TRUE(writeSavegameArchive(saves.file("savegames/bookmark07.dat"), {TFilePath(temp.file("qmp_savedata7.xml"))},
                                   "OTHER"));
  struct Case {
    const char* name;
    int slot;
    std::string bytes;  // written to the slot's file unless empty
  } cases[] = {
      {"truncated", 2, good.substr(0, good.size() / 2)},
      {"cut inside the directory", 3, good.substr(0, 9)},
      {"no save game inside", 4, ""},
      {"missing", 5, ""},
      {"another password", 7, ""},
  };
  // Changed only after the good save, so a load that applied even part of a damaged file would
  // show up as gold 5, an open door or the Hall.
  changeTheGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empty bytes leave the slot alone: 4 and 7 keep the archives written above, and 5 has no file
    // at all.
    if (!c.bytes.empty()) saves.write("savegames/bookmark0" + std::to_string(c.slot) + ".dat", c.bytes);
    LogCapture log;
    EXPECT_FALSE(game.loadGame(c.slot));
    EXPECT_TRUE(log.contains("LoadGame: ")) << log.all();
    expectTheChangedGame();
    EXPECT_EQ(gComposedDirectory.count(), 0);
  }
}

TEST_F(SavegameRoundTripTest, ABookmarkWrittenWithoutPasswordOpensOnTheSecondTry) {
  // The save-game file and its archive written without a password.
  const std::string entry = savegameDataEntryName(6);
  game.saveState();
  // saveState has to come first to fill the save tables that this writes out, and they are cleared
  // only once the file exists. The empty password here and on the archive makes the load's first
  // try, with the save password, fail.
  ASSERT_TRUE(document().saveSavegameFile(temp.file(entry), TFilePath(), ""));
  document().clearSavegameData();
  ASSERT_TRUE(writeSavegameArchive(savegameFileName(true, 6), {TFilePath(temp.file(entry))}, ""));
  changeTheGame();
  EXPECT_TRUE(game.loadGame(6));
  EXPECT_EQ(gold.getInt(kElemValueInt), 5);
  EXPECT_EQ(game.getScreen().getRecord(), hall);
}

TEST_F(SavegameRoundTripTest, EveryPercentOfBrightnessIsSavedAsItself) {
  // Set from a percent, the brightness may lie a hair below it in float.
  for (int percent = 0; percent <= 100; ++percent) {
    // Cutting the fraction off would turn 56.99999 into 56, so each of the 101 percents is
    // checked, not just a few.
    game.getScreen().setBrightness(percent);
    game.saveState();
    document().clearSavegameData();
    // Read after the clearing, so the brightness has to be kept at the root, outside what the
    // clearing empties.
    EXPECT_EQ(document().getRoot().getInt(kElemSceneBrightness), percent);
  }
}

}  // namespace
