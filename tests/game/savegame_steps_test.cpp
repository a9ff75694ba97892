// The order in which saving and loading take their steps, and what a save
// without a snapshot leaves behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/game/running_action.h"
#include "player/game/savegame_archive.h"
#include "player/game/savegame_files.h"
#include "player/game/savegame_steps.h"
#include "player/game/table_ids.h"
#include "player/scene/screen.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/game/savegame_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using Steps = std::vector<std::string>;

// Takes the first list by value, so joining leaves kStateSaved and kStateRestored unchanged for
// the next case that uses them.
Steps operator+(Steps first, const Steps& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The run-time state written, with the hero in the hall and nothing said.
const Steps kStateSaved = {
    "SaveGameName Hall",  "GameCurrentPerson Hero", "GameCurrentScreen Hall", "scrolling",
    "SceneBrightness",    "GameDialog none",        "GameCurrentText none",   "GameBackgroundTexts 0",
    "actions",            "animations",             "persons",                "destination",
    "bags and cursor hidden"};

// The run-time state restored, with one action waiting.
const Steps kStateRestored = {"pause clock restarted, texts stopped",
                              "current person Hero",
                              "dialog none",
                              "current text none",
                              "background texts 0",
                              "actions 1",
                              "animations 0",
                              "persons",
                              "destination",
                              "bags and cursor hidden",
                              "screen entered Hall",
                              "scrolling",
                              "interaction"};

// Records the steps that saving and loading report, as text in the order they happen, so a test
// can compare the whole sequence with an expected list. The listener holds a pointer to the steps
// member: it is set once that member exists and taken back before it is destroyed, or later steps
// would be written into a dead vector.
class SavegameStepsTest : public SavedGameTest {
 protected:
  SavegameStepsTest() { listenToSavegameSteps(&steps); }
  ~SavegameStepsTest() override { listenToSavegameSteps(nullptr); }

  Steps steps;
};

// Each case opens the game anew, prepares the menu and the snapshot, then compares the steps, the
// result, the log and the files left behind by one save.
TEST_F(SavegameStepsTest, SavingTakesItsStepsInOrder) {
  // The points choose the area on the menu: firstArea hits the one that saves to savegame00.dat,
  // noArea hits none, and noMenu means the menu is not entered at all.
  const TPoint noMenu(-1, -1), firstArea(30, 30), noArea(600, 400);
  struct Case {
    const char* name;
    TPoint clicked;  // on the menu, unless noMenu
    bool snapshot;
    // A slot of 0 or more names a bookmark; -1 takes the area selected on the menu.
    int slot;
    Steps expected;
    // The log line a failing save has to write, or null when none is expected.
    const char* message;
    Steps leftInTemp;
  } cases[] = {
      {"a bookmark", noMenu, true, 42,
       Steps{"area bookmark42.dat"} + kStateSaved +
           Steps{"names mode", "save-game file written qmp_savedata42.xml", "save tables emptied",
                 "archive written bookmark42.dat", "temporary files deleted 1", "area shown again",
                 "unmounted bookmark42.dat", "temporary area deleted", "screen drawn"},
       nullptr, {}},
      // The save-game file waits among the temporary files that go at exit.
      {"a save game without a snapshot", firstArea, false, -1,
       Steps{"area savegame00.dat"} + kStateSaved +
           Steps{"names mode", "save-game file written qmp_savedata0.xml", "save tables emptied",
                 "snapshot qmp_savepic0.png failed", "unmounted savegame00.dat",
                 // Drawn, the area looks once for the archive that is not there.
                 "mounted with the password no", "mounted without password no", "screen drawn"},
       "SaveGame: SaveSnapshot failed", {"qmp_savedata0.xml"}},
      {"a new save game on the menu", firstArea, true, -1,
       Steps{"area savegame00.dat"} + kStateSaved +
           Steps{"names mode", "save-game file written qmp_savedata0.xml", "save tables emptied",
                 "snapshot qmp_savepic0.png", "archive written savegame00.dat", "temporary files deleted 2",
                 "mounted with the password yes", "area shown again", "unmounted savegame00.dat", "screen drawn"},
       nullptr, {}},
      {"no area selected", noArea, true, -1, Steps{"area none"}, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openGame());
    startAction(named(table::kActions, "Waiting"));
    if (c.clicked != noMenu) {
      // The menu is shown while saving, yet kStateSaved still expects the Hall: the save records
      // the screen of the game behind the menu.
      game->getScreen().changeScreen(named(table::kScreens, "Menu"), false, false, false);
      ASSERT_TRUE(game->getScreen().isMenu());
      game->getScreen().selectSavegameAreaAt(c.clicked);
    }
    // Without a snapshot the menu save stops after the save-game file is written and before any
    // archive is. A bookmark has no snapshot step.
    if (!c.snapshot) env.device().freeSnapshot();
    // An earlier case may have left this file, so a failed save is held to not changing whether it
    // exists, not to its absence.
    const bool existed = folder.exists("savegames/savegame00.dat");
    // Cleared last, so that steps reported while opening the game or entering the menu do not
    // count.
    steps.clear();
    LogCapture log;
    const bool saved = game->saveGame(c.slot);
    EXPECT_EQ(steps, c.expected);
    // A save succeeds when no message is expected and more than the area step was taken. "area
    // none" is a single step without a message, and still a failure.
    EXPECT_EQ(saved, c.message == nullptr && c.expected.size() > 1);
    if (c.message) {
      EXPECT_TRUE(log.contains(c.message)) << log.all();
      EXPECT_EQ(folder.exists("savegames/savegame00.dat"), existed);
    }
    EXPECT_EQ(gComposedDirectory.count(), 0);
    EXPECT_EQ(fileNamesIn(temp.path()), c.leftInTemp);
    // Removed by hand, so the next case's listing shows only its own files.
    for (const std::string& name : c.leftInTemp) std::remove(temp.file(name).c_str());
  }
}

TEST_F(SavegameStepsTest, LoadingTakesItsStepsInOrder) {
  ASSERT_NO_FATAL_FAILURE(openGame());
  startAction(named(table::kActions, "Waiting"));
  // Saved while "Waiting" runs, which is the one action in kStateRestored's "actions 1".
  ASSERT_TRUE(game->saveGame(1));
  // The same save game written without password, and a save-game entry
  // that holds the game's data instead.
  const std::string entry = savegameDataEntryName(2);
  game->saveState();
  ASSERT_TRUE(game->getAdventure().saveSavegameFile(temp.file(entry), TFilePath(), ""));
  game->getAdventure().clearSavegameData();
  ASSERT_TRUE(writeSavegameArchive(savegameFileName(true, 2), {TFilePath(temp.file(entry))}, ""));
  // This archive opens with the right password, so the load gets as far as reading the entry and
  // fails there. No step of kStateRestored may follow, but the save tables are still emptied and
  // the archive unmounted.
  temp.write("qmp_savedata3.xml", "<?xml version=\"1.0\"?>\n<GameData Version=\"57\"></GameData>\n");
  ASSERT_TRUE(writeSavegameArchive(savegameFileName(true, 3), {TFilePath(temp.file("qmp_savedata3.xml"))},
                                   gKeySettings.savePassword.c_str()));
  struct Case {
    const char* name;
    int slot;
    bool loaded;
    Steps expected;
  } cases[] = {
      {"with the password", 1, true,
       Steps{"area bookmark01.dat", "mounted with the password yes", "save-game file read qmp_savedata1.xml"} +
           kStateRestored +
           Steps{"save tables emptied", "unmounted bookmark01.dat", "temporary area deleted"}},
      {"without password", 2, true,
       Steps{"area bookmark02.dat", "mounted with the password no", "mounted without password yes",
             "save-game file read qmp_savedata2.xml"} +
           kStateRestored +
           Steps{"save tables emptied", "unmounted bookmark02.dat", "temporary area deleted"}},
      {"no save game inside", 3, false,
       Steps{"area bookmark03.dat", "mounted with the password yes", "save-game file read qmp_savedata3.xml failed",
             "save tables emptied", "unmounted bookmark03.dat", "temporary area deleted"}},
      {"no archive", 4, false,
       Steps{"area bookmark04.dat", "mounted with the password no", "mounted without password no",
             "unmounted bookmark04.dat", "temporary area deleted"}},
      {"no area selected", -1, false, Steps{"area none"}},
  };
  // The cases share one game and run in order. With no archive, in slot 4, both mounts fail and
  // the load ends before reading, so there are no save tables to empty, but the unmounting and the
  // deletion of the temporary area still take place.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps.clear();
    LogCapture log;
    EXPECT_EQ(game->loadGame(c.slot), c.loaded);
    EXPECT_EQ(steps, c.expected) << log.all();
    // A plain archive never passes for a keyed one by a key addend that
    // empties the key: that addend would key every later stream.
    EXPECT_EQ(gKeySettings.keyAddend, TKeySettings::kDefaultKeyAddend);
    // With slot -1 and no area selected the load returns false after its first step, and no log
    // line is asked of it.
    if (!c.loaded && c.slot >= 0) {
      EXPECT_TRUE(log.contains("LoadGame: ")) << log.all();
    }
    EXPECT_EQ(gComposedDirectory.count(), 0);
  }
}

}  // namespace
