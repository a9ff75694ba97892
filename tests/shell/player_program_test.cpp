// The player program run as a user runs it, under the test display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tests/shell/player_process.h"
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
    fs::copy(DEMO_GAME_DIR, folder.file("demo"), fs::copy_options::recursive);
    writeStillGame(folder.path());
  }

  int runAndClose(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    PlayerProcess player(program, arguments, folder.path(), environment);
    EXPECT_TRUE(player.started());
    EXPECT_TRUE(closeWindowTitled(player.pid(), kTitle, kStartMilliseconds)) << "the game window did not appear";
    return player.waitForExit(kStartMilliseconds);
  }

  // The player ends by itself.
  int runToEnd(const std::vector<std::string>& arguments) {
    PlayerProcess player(program, arguments, folder.path(), {"QUELP_MESSAGE_BOX_LOG=" + folder.file("boxes.txt")});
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

TEST_F(PlayerProgramTest, WithAnEmptyCommandLineConfigIniNamesTheGameAndTurnsTheLogOn) {
  folder.write("config.ini", "Renderer = ogl\r\nFullscreen = no\r\nFile = still.qdt\r\nDebugWriteFile = yes\r\n");
  EXPECT_EQ(runAndClose({}), 0);
  // A game that runs without trouble logs nothing.
  EXPECT_FALSE(folder.exists("messages.log")) << folder.read("messages.log");

  folder.write("bad.qdt", "<?xml version=\"1.0\"?>\n<Game><Screens");
  folder.write("config.ini", "Renderer = ogl\r\nFullscreen = no\r\nFile = bad.qdt\r\nDebugWriteFile = yes\r\n");
  EXPECT_EQ(runToEnd({}), 0);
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

TEST_F(PlayerProgramTest, ADamagedGameShowsTheLoadErrorAndEndsWithZero) {
  folder.write("bad.qdt", "<?xml version=\"1.0\"?>\n<Game><Screens");
  EXPECT_EQ(runToEnd({"-gl", "-w", "bad.qdt"}), 0);
  EXPECT_EQ(folder.read("boxes.txt"), "error|Error loading game " + folder.file("bad.qdt") + "|0\n");
}

}  // namespace
