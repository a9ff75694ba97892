// The player program run as a user runs it, under the test display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tests/shell/player_process.h"
#include "tests/support/demo_game_copy.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/game_archive.h"
#include "tools/gamebuilder/game_builder.h"

namespace {

constexpr const char* kTitle = "Quillarden Game Player";
// Generous: a sanitizer build under software OpenGL starts slowly.
constexpr int kStartMilliseconds = 60000;

// A game that runs until its window is closed: the demo game's window and
// loading screen, one screen, no start action.
void writeStillGame(const std::string& folder) {
  const std::string pictures = folder + "demo/pictures/";
  TGameBuilder game;
  const TDataHandle& root = game.game();
  root.setPoint(kElemWindowResolution, TPoint(640, 480));
  const TDataHandle loading = root.getLinkTarget(kElemGameLoading);
  TNamedSprite picture(pictures + "loading.png");
  picture.setRect(TRect(0, 0, 319, 119));
  picture.setTransparent(TPoint(-1, -1));
  loading.setNamedSprite(kElemLoadingSprite, picture);
  TNamedSprite bar(pictures + "loadingbar.png");
  bar.setRect(TRect(0, 0, 204, 11));
  bar.setPosition(TPoint(57, 90), -1);
  bar.setTransparent(TPoint(-1, -1));
  loading.getLinkTarget(kElemLoadingStatusSpriteLink).setNamedSprite(kElemSpriteSprite, bar);
  game.link(root, kElemFirstScreen, game.create(table::kScreens, root, kElemScreenLinks, "Room"));
  // A game with screens is refused without a first person.
  game.link(root, kElemGameFirstPerson, game.create(table::kPersons, root, kElemPersonLinks, "Hero"));
  writeGameArchive(game, folder + "still.qar", {pictures + "loading.png", pictures + "loadingbar.png"});
  game.writeGameData(folder + "still.qdt");
}

class PlayerProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    namespace fs = std::filesystem;
    // The program beside its own messages.log, in the test's folder.
    program = folder.file("quelp");
    fs::copy_file(QUELP_PROGRAM, program);
    fs::permissions(program, fs::perms::owner_all);
    copyDemoGame(folder.file("demo"));
    writeStillGame(folder.path());
  }

  int runAndClose(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    PlayerProcess player(program, arguments, folder.path(), environment);
    EXPECT_TRUE(player.started());
    EXPECT_TRUE(closeWindowTitled(player.pid(), kTitle, kStartMilliseconds)) << "the game window did not appear";
    return player.waitForExit(kStartMilliseconds);
  }

  // The player ends by itself; what it writes to standard error goes to
  // "stderr.txt".
  int runToEnd(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    std::vector<std::string> variables = {"QUELP_MESSAGE_BOX_LOG=" + folder.file("boxes.txt")};
    variables.insert(variables.end(), environment.begin(), environment.end());
    PlayerProcess player(program, arguments, folder.path(), variables, {}, folder.file("stderr.txt"));
    return player.waitForExit(kStartMilliseconds);
  }

  TempFolder folder;
  std::string program;
};

TEST_F(PlayerProgramTest, AnArchiveRunsUntilItsWindowIsClosed) {
  EXPECT_EQ(runAndClose({"-gl", "-w", "still.qar"}), 0);
  EXPECT_FALSE(folder.exists("boxes.txt"));
}

TEST_F(PlayerProgramTest, FullscreenCoversTheDesktopAndEndsAsCleanly) {
  EXPECT_EQ(runAndClose({"-gl", "-f", "still.qar"}), 0);
  EXPECT_FALSE(folder.exists("boxes.txt"));
}

TEST_F(PlayerProgramTest, APlayerCarryingTheGameRunsItWithoutArguments) {
  const std::string carrier = folder.file("demo-game");
  ASSERT_EQ(std::system((std::string(QAR_TOOL) + " append " + program + " " + folder.file("still.qar") + " " +
                         carrier + " >/dev/null")
                            .c_str()),
            0);
  std::filesystem::permissions(carrier, std::filesystem::perms::owner_all);
  program = carrier;
  EXPECT_EQ(runAndClose({}, {"QUELP_MESSAGE_BOX_LOG=" + folder.file("boxes.txt")}), 0);
  EXPECT_FALSE(folder.exists("boxes.txt")) << folder.read("boxes.txt");
}

TEST_F(PlayerProgramTest, AWindowsReleaseNamedOnTheCommandLineIsMountedAndPlayed) {
  // The program file of a game's Windows release with the archive appended;
  // the player reads the game from the archive it carries.
  // It is found by its trailer whatever the case of its name, also when
  // copied from another system without the executable bit.
  std::filesystem::remove(folder.file("still.qdt"));
  for (const char* name : {"GAME.exe", "GAME.EXE", "Game.Exe"}) {
    ASSERT_EQ(std::system((std::string(QAR_TOOL) + " append " + program + " " + folder.file("still.qar") + " " +
                           folder.file(name) + " >/dev/null")
                              .c_str()),
              0);
    if (std::string(name) != "GAME.exe") chmod(folder.file(name).c_str(), 0644);
    EXPECT_EQ(runAndClose({"-gl", "-w", name}, {"QUELP_MESSAGE_BOX_LOG=" + folder.file("boxes.txt")}), 0) << name;
    EXPECT_FALSE(folder.exists("boxes.txt")) << name << ": " << folder.read("boxes.txt");
    std::filesystem::remove(folder.file(name));
  }
}

TEST_F(PlayerProgramTest, WithAnEmptyCommandLineConfigIniNamesTheGameAndTurnsTheLogOn) {
  folder.write("config.ini", "Renderer = ogl\r\nFullscreen = no\r\nFile = still.qdt\r\nDebugWriteFile = yes\r\n");
  EXPECT_EQ(runAndClose({}), 0);
  // A game that runs without trouble logs nothing.
  EXPECT_FALSE(folder.exists("messages.log")) << folder.read("messages.log");

  folder.write("bad.qdt", "<?xml version=\"1.0\"?>\n<Game><Screens");
  folder.write("config.ini", "Renderer = ogl\r\nFullscreen = no\r\nFile = bad.qdt\r\nDebugWriteFile = yes\r\n");
  EXPECT_EQ(runToEnd({}), -1);
  EXPECT_EQ(folder.read("messages.log"), "XML Error line 2: expected QuillardenAdventure instead of Game\r\n");
  EXPECT_EQ(folder.read("boxes.txt"), "error|Error loading game " + folder.file("bad.qdt") + "|0\n");
}

TEST_F(PlayerProgramTest, AGameNamedByConfigIniUpToItsFirstBlankPlaysTheFoldersArchive) {
  // "File = My Game.qar" names "My", which is no file.
  std::filesystem::remove(folder.file("still.qdt"));
  std::filesystem::rename(folder.file("still.qar"), folder.file("My Game.qar"));
  folder.write("config.ini", "Renderer = ogl\r\nFullscreen = no\r\nFile = My Game.qar\r\nDebugWriteFile = yes\r\n");
  EXPECT_EQ(runAndClose({}), 0);
  EXPECT_EQ(folder.read("messages.log"), "The game file " + folder.file("My") + " does not exist.\r\n" +
                                            "The composed file " + folder.file("My Game.qar") + " contains 4 files.\r\n");
}

TEST_F(PlayerProgramTest, AMissingGameShowsItsNameAndEndsWithMinusOne) {
  // Without a game in the folder to fall back to.
  std::filesystem::remove(folder.file("still.qdt"));
  std::filesystem::remove(folder.file("still.qar"));
  EXPECT_EQ(runToEnd({"-gl", "-w", "missing.qdt"}), -1);
  EXPECT_EQ(folder.read("boxes.txt"), "Error|Error initializing game! (missing.qdt)|1\n");
}

TEST_F(PlayerProgramTest, ADamagedGameShowsTheLoadErrorAndEndsWithMinusOne) {
  folder.write("bad.qdt", "<?xml version=\"1.0\"?>\n<Game><Screens");
  EXPECT_EQ(runToEnd({"-gl", "-w", "bad.qdt"}), -1);
  EXPECT_EQ(folder.read("boxes.txt"), "error|Error loading game " + folder.file("bad.qdt") + "|0\n");
}

// Neither the save-game folder nor the temporary folder is left beside a
// game that did not start: they belong to games that loaded.
TEST_F(PlayerProgramTest, AGameThatDoesNotStartLeavesNoFoldersBehind) {
  std::filesystem::remove(folder.file("still.qdt"));
  std::filesystem::remove(folder.file("still.qar"));
  const struct {
    const char* game;
    const char* bytes;  // null: no such file, and no other game to fall back to
  } cases[] = {
      {"missing.qdt", nullptr},
      {"bad.qdt", "<?xml version=\"1.0\"?>\n<Game><Screens"},
      {"bad.qar", "not an archive at all"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    if (c.bytes) folder.write(c.game, c.bytes);
    EXPECT_EQ(runToEnd({"-gl", "-w", c.game}), -1);
    EXPECT_TRUE(folder.exists("boxes.txt")) << "the failure was not told";
    EXPECT_FALSE(folder.exists("savegames"));
    EXPECT_FALSE(folder.exists("tmp"));
    std::filesystem::remove(folder.file("boxes.txt"));
    std::filesystem::remove(folder.file(c.game));
  }
}

// A start that fails ends with -1, tells standard error what its box says
// with the log's reason under it (a terminal's user sees it without a
// display) and tells the log why.
TEST_F(PlayerProgramTest, AFailedStartEndsWithMinusOneAndTellsStandardErrorAndTheLogWhy) {
  // Each case's game is the folder's only one, so none is fallen back to.
  std::filesystem::rename(folder.file("still.qdt"), folder.file("still.game"));
  const std::string archive = folder.read("still.qar");
  std::filesystem::remove(folder.file("still.qar"));
  const std::string still = folder.read("still.game");
  std::mt19937 random(49);
  std::string noise(1000, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  const struct {
    const char* game;
    std::string bytes;  // empty: no such file
    bool display;
    std::string error;   // on standard error: the box, then the reason
    std::string reason;  // in the log
  } cases[] = {
      {"missing.qdt", "", true,
       "Error: Error initializing game! (missing.qdt)\n  The game file " + folder.file("missing.qdt") +
           " does not exist.\n  No game file (*.qdt, *.qar) in ",
       "No game file (*.qdt, *.qar) in " + folder.path().substr(0, folder.path().size() - 1)},
      {"bad.qdt", "<?xml version=\"1.0\"?>\n<Game><Screens", true,
       "error: Error loading game " + folder.file("bad.qdt") +
           "\n  XML Error line 2: expected QuillardenAdventure instead of Game\n",
       "XML Error line 2: expected QuillardenAdventure instead of Game"},
      {"cut.qdt", still.substr(0, still.find("</Screens>")), true,
       "error: Error loading game " + folder.file("cut.qdt") +
           "\n  XML Error: the file ends inside its element QuillardenAdventure, in table 4 Screens\n",
       "XML Error: the file ends inside its element QuillardenAdventure, in table 4 Screens"},
      {"bad.qar", "not an archive at all", true,
       "error: Error loading game " + folder.file("bad.qar") + "\n  The composed file " + folder.file("bad.qar") +
           " is damaged: it claims ",
       "The game archive " + folder.file("bad.qar") + " could not be mounted."},
      {"cut.qar", archive.substr(0, 200), true,
       "error: Error loading game " + folder.file("cut.qar") + "\n  The composed file " + folder.file("cut.qar") +
           " is damaged: entry game.dat lies past the end of the data.\n",
       "The composed file " + folder.file("cut.qar") + " is damaged: entry game.dat lies past the end of the data."},
      {"noise.qar", noise, true,
       "error: Error loading game " + folder.file("noise.qar") + "\n  The composed file " +
           folder.file("noise.qar") + " is damaged: it claims ",
       "The game archive " + folder.file("noise.qar") + " could not be mounted."},
      {"still.qdt", still, false, "Error: Could not initialize graphics!\n  The game window of 640 x 480 could not be made: ",
       "The game window of 640 x 480 could not be made: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    if (!c.bytes.empty()) folder.write(c.game, c.bytes);
    folder.write("config.ini", std::string("Renderer=ogl\nFullscreen=no\nDebugwritefile=yes\nFile=") + c.game + "\n");
    std::vector<std::string> environment;
    if (!c.display) environment = {"DISPLAY=", "WAYLAND_DISPLAY="};
    EXPECT_EQ(runToEnd({}, environment), -1);
    EXPECT_NE(folder.read("stderr.txt").find(c.error), std::string::npos) << folder.read("stderr.txt");
    EXPECT_NE(folder.read("messages.log").find(c.reason), std::string::npos) << folder.read("messages.log");
    for (const char* made : {"messages.log", "boxes.txt", c.game}) std::filesystem::remove(folder.file(made));
  }
}

// A "tmp" folder that this run made in the start folder goes with it, as
// after a failed start; one that was there before stays.
TEST_F(PlayerProgramTest, ATmpFolderMadeByTheRunIsGoneAfterANormalEndAndOneThatWasThereStays) {
  EXPECT_EQ(runAndClose({"-gl", "-w", "still.qar"}), 0);
  EXPECT_FALSE(folder.exists("tmp"));
  std::filesystem::create_directory(folder.file("tmp"));
  EXPECT_EQ(runAndClose({"-gl", "-w", "still.qar"}), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("tmp")));
}

// A player installed read-only and started in its read-only folder (as a
// Linux package installs it): the temporary files go to a private folder
// under $TMPDIR that is gone after the run, the log to the user's state
// folder, and the folder itself stays as it was.
TEST_F(PlayerProgramTest, AReadOnlyInstallKeepsItsTemporaryFilesAndLogElsewhere) {
  namespace fs = std::filesystem;
  folder.write("config.ini", "Renderer = ogl\r\nFullscreen = no\r\nFile = still.qar\r\nDebugWriteFile = yes\r\n");
  TempFolder outside;
  fs::create_directories(outside.file("tmp"));
  const std::vector<std::string> environment = {"TMPDIR=" + outside.file("tmp"),
                                                "XDG_STATE_HOME=" + outside.file("state")};
  // Root writes through permission bits; a read-only bind in the player's
  // own mount namespace stops everyone.
  std::vector<std::string> readOnly;
  std::unique_ptr<ReadOnlyFolder> bits;
  if (PlayerProcess::canBindReadOnly(folder.path())) {
    readOnly.push_back(folder.path());
  } else {
    bits = std::make_unique<ReadOnlyFolder>(folder.path());
    if (!bits->byPermissions()) {
      GTEST_SKIP() << "permission bits do not stop this user, and no read-only bind can be made here";
    }
  }
  const auto before = fs::directory_iterator(folder.path());
  std::vector<std::string> namesBefore;
  for (const auto& entry : before) namesBefore.push_back(entry.path().filename().string());
  {
    PlayerProcess player(program, {}, folder.path(), environment, readOnly);
    ASSERT_TRUE(player.started());
    EXPECT_TRUE(closeWindowTitled(player.pid(), kTitle, kStartMilliseconds)) << "the game window did not appear";
    EXPECT_EQ(player.waitForExit(kStartMilliseconds), 0);
  }
  bits.reset();

  // The first two lines name the places chosen; the archive's line follows.
  std::vector<std::string> lines;
  const std::string log = readWholeFile(outside.file("state/quelp/messages.log"));
  for (size_t at = 0; at < log.size();) {
    const size_t end = log.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(log.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_GE(lines.size(), 2u) << log;
  EXPECT_EQ(lines[0], "messages.log is written to " + outside.file("state/quelp/") + ", because " +
                          folder.path().substr(0, folder.path().size() - 1) + "/ cannot be written.");
  const std::string lead = "Temporary files go to " + outside.file("tmp/quelp-");
  const std::string tail = "/, because " + folder.file("tmp/") + " cannot be written.";
  EXPECT_EQ(lines[1].substr(0, lead.size()), lead) << lines[1];
  EXPECT_EQ(lines[1].size(), lead.size() + 6 + tail.size()) << lines[1];  // mkdtemp's six letters
  EXPECT_EQ(lines[1].substr(lines[1].size() - std::min(tail.size(), lines[1].size())), tail);
  // The private folder went with the player.
  EXPECT_TRUE(fs::is_empty(outside.file("tmp")));
  std::vector<std::string> namesAfter;
  for (const auto& entry : fs::directory_iterator(folder.path())) namesAfter.push_back(entry.path().filename().string());
  std::sort(namesBefore.begin(), namesBefore.end());
  std::sort(namesAfter.begin(), namesAfter.end());
  EXPECT_EQ(namesAfter, namesBefore);
}

}  // namespace
