// Save-game names, the folder, the slot listing and the caption.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "player/files/file_path.h"
#include "player/game/savegame_files.h"
#include "player/scene/savegame_area.h"
#include "tests/support/environment_setting.h"
#include "tests/support/log_capture.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks the save-game helpers against tables of inputs and exact results. The chosen folder is
// state shared by the whole process: setSavegameFolder picks it from the path of a game file, and
// getSavegameFolder, savegameFileName and listSavegameSlots then answer from it. So a test sets
// the folder before asking for it, and the fixture's destructor resets it for the next test. Slot
// parsing and the caption work from their arguments alone and need no folder.
class SavegameFilesTest : public ::testing::Test {
 protected:
  ~SavegameFilesTest() override { resetSavegameFolderForTests(); }
  TempFolder folder;
};

TEST_F(SavegameFilesTest, FileAndEntryNamesOfSlots) {
  folder.write("game/demo.qdt", "");
  setSavegameFolder(TFilePath(folder.file("game/demo.qdt")));
  const std::string saves = folder.file("game/savegames/");
  // Asked before a file name is built, since building one creates the folder and would spoil the
  // check below. The path ends in a slash, so a file name can be appended to it directly.
  EXPECT_EQ(getSavegameFolder(), saves);
  // Choosing the folder does not make it.
  EXPECT_FALSE(folder.exists("game/savegames"));
  // Archive names pad the slot to at least two digits (7 gives 07, 100 stays 100), entry names do
  // not. Entry names also carry no bookmark mark: bookmark 3 and save game 3 would hold entries of
  // the same names.
  struct Case {
    bool bookmark;
    int slot;
    std::string file, data, picture;
  } cases[] = {
      {false, 7, "savegame07.dat", "qmp_savedata7.xml", "qmp_savepic7.png"},
      {false, 0, "savegame00.dat", "qmp_savedata0.xml", "qmp_savepic0.png"},
      {false, 12, "savegame12.dat", "qmp_savedata12.xml", "qmp_savepic12.png"},
      {true, 42, "bookmark42.dat", "qmp_savedata42.xml", "qmp_savepic42.png"},
      {true, 3, "bookmark03.dat", "qmp_savedata3.xml", "qmp_savepic3.png"},
      {false, 100, "savegame100.dat", "qmp_savedata100.xml", "qmp_savepic100.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(savegameFileName(c.bookmark, c.slot), saves + c.file);
    EXPECT_EQ(savegameDataEntryName(c.slot), c.data);
    EXPECT_EQ(savegamePictureEntryName(c.slot), c.picture);
  }
  // Building a name makes the folder, with its missing parents.
  EXPECT_TRUE(folder.exists("game/savegames"));
}

TEST_F(SavegameFilesTest, ReadOnlyGameFolderFallsBackToTheUserDataFolder) {
  const std::string data = folder.file("data");
  struct Case {
    const char* xdg;
    std::string expected;
  } cases[] = {
      {data.c_str(), data + "/quelp/demo/savegames/"},
      // Unset, or not absolute: the home folder's ~/.local/share.
      {nullptr, folder.file("home/.local/share/quelp/demo/savegames/")},
      {"relative/data", folder.file("home/.local/share/quelp/demo/savegames/")},
  };
  folder.write("game/demo.qdt", "");
  // Closed only after the game file is written, and kept closed through all the cases.
  ReadOnlyFolder closed(folder.file("game"));
  EnvironmentSetting home("HOME", folder.file("home"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Set before the folder is chosen, because the fallback depends on it.
    EnvironmentSetting xdg("XDG_DATA_HOME", c.xdg);
    LogCapture log;
    setSavegameFolder(TFilePath(folder.file("game/demo.qdt")));
    EXPECT_EQ(getSavegameFolder(), c.expected);
    EXPECT_TRUE(log.contains("Save games go to " + c.expected + ", because " + folder.file("game/savegames/") +
                             " cannot be written."));
    EXPECT_FALSE(folder.exists("game/savegames"));
  }
}

// Without HOME the account's home folder from the user database is used,
// never the root of the file system.
TEST_F(SavegameFilesTest, WithoutHomeTheFallbackIsUnderTheAccountsHomeFolder) {
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  // Copied at once: getpwuid returns storage that a later lookup in the user database may
  // overwrite.
  const std::string home = user->pw_dir;
  // With an empty home the expected path would begin at the root, the very result this test rules
  // out.
  ASSERT_FALSE(home.empty());
  folder.write("game/demo.qdt", "");
  ReadOnlyFolder closed(folder.file("game"));
  EnvironmentSetting unsetHome("HOME", nullptr);
  // Unset as well, since an absolute value here would be taken before any home folder.
  EnvironmentSetting unsetData("XDG_DATA_HOME", nullptr);
  setSavegameFolder(TFilePath(folder.file("game/demo.qdt")));
  EXPECT_EQ(getSavegameFolder(), home + "/.local/share/quelp/demo/savegames/");
}

TEST_F(SavegameFilesTest, SlotParsingTakesOnlyDigitRunsThatFit) {
  struct Case {
    std::string name;
    bool taken;
    int slot;
  } cases[] = {
      {"savegame07.dat", true, 7},     {"savegame11.dat", true, 11},  {"SaveGame05.DAT", true, 5},
      {"SAVEGAME3.bak", true, 3},      {"savegame2147483646.dat", true, 2147483646},
      // The highest int leaves no slot for the save after it.
      {"savegame2147483647.dat", false, 0},
      {"savegame2147483648.dat", false, 0}, {"savegame99999999999999999999.dat", false, 0},
      {"savegame.dat", false, 0},      {"savegame07", false, 0},      {"savegame-1.dat", false, 0},
      {"savegame1a.dat", false, 0},    {"savegame 1.dat", false, 0},  {"bookmark05.dat", false, 0},
      {".savegame03.dat.Ab12Cd", false, 0}, {"xsavegame1.dat", false, 0}, {"savegam1.dat", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects -5, so a name that is taken without its slot being stored fails. For refused
    // names the slot is not checked.
    int slot = -5;
    EXPECT_EQ(parseSavegameSlot(c.name, slot), c.taken);
    if (c.taken) {
      EXPECT_EQ(slot, c.slot);
    }
  }
}

TEST_F(SavegameFilesTest, ListingSortsAndRemovesDuplicatesAndSkipsBookmarks) {
  setSavegameFolder(TFilePath(folder.file("demo.qdt")));
  // 02 and 2 are two files of the same slot, so the four save games give three slots.
  for (const char* name : {"savegame11.dat", "savegame02.dat", "bookmark05.dat", "savegame2.dat", "SAVEGAME07.DAT",
                           "notes.txt", ".savegame04.dat.XyZ123"}) {
    folder.write(std::string("savegames/") + name, "x");
  }
  // The 99 shows that the listing replaces what the vector held instead of adding to it.
  std::vector<int> slots{99};
  EXPECT_TRUE(listSavegameSlots(slots));
  EXPECT_EQ(slots, (std::vector<int>{2, 7, 11}));

  TempFolder empty;
  setSavegameFolder(TFilePath(empty.file("demo.qdt")));
  // The vector still holds 2, 7 and 11 here, so a listing that finds nothing must clear it as well
  // as return false.
  EXPECT_FALSE(listSavegameSlots(slots));
  EXPECT_TRUE(slots.empty());
}

TEST_F(SavegameFilesTest, CaptionWithAFixedClock) {
  // Only the minutes are padded: 14:07, but 5.3. and 0:00. An empty screen name still leaves the
  // space before the date. The literal is split after \xfc because the c that follows is a hex
  // digit and would be read into the escape.
  struct Case {
    int day, month, year, hour, minute;
    std::string screen, caption;
  } cases[] = {
      {5, 3, 2009, 14, 7, "Harbour", "Harbour 5.3.2009, 14:07h"},
      {31, 12, 1999, 0, 0, "Hall", "Hall 31.12.1999, 0:00h"},
      {1, 10, 2026, 9, 59, "K\xfc" "che", "K\xfc" "che 1.10.2026, 9:59h"},
      {15, 6, 2024, 23, 10, "", " 15.6.2024, 23:10h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::tm time{};
    time.tm_mday = c.day;
    // tm counts months from 0 and years from 1900, so March 2009 is stored as 2 and 109.
    time.tm_mon = c.month - 1;
    time.tm_year = c.year - 1900;
    time.tm_hour = c.hour;
    time.tm_min = c.minute;
    EXPECT_EQ(formatSaveGameName(c.screen, time), c.caption);
  }
}

}  // namespace
