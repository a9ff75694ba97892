// The player program showing its setup dialog on the test display, driven
// by keys through the X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/player_process.h"
#include "tests/shell/setup_dialog_fixture.h"
#include "tests/shell/setup_dialog_x11.h"
#include "tests/shell/x11_input.h"
#include "tests/support/demo_game_copy.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kDialogTitle = "Dorvimatic";
constexpr const char* kGameTitle = "Quillarden Game Player";
// Generous: a sanitizer build starts slowly.
constexpr int kStartMilliseconds = 60000;

class SetupDialogProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    writeProjectGame(folder.file("still.qdt"));
  }

  std::vector<std::string> environment() const { return {"QUELP_MESSAGE_BOX_LOG=" + folder.file("boxes.txt")}; }

  TempFolder folder;
};

// Left with Escape, the dialog ends the player with -1, as the player's
// exit codes have always had it.
TEST_F(SetupDialogProgramTest, OptionsLeavingSomethingOpenShowTheDialogAndEscapeEndsWithoutAMessage) {
  const std::vector<std::vector<std::string>> leavingOpen = {{}, {"-w", "still.qdt"}, {"-gl", "still.qdt"}, {"-gl", "-w"}};
  for (const std::vector<std::string>& arguments : leavingOpen) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    PlayerProcess player(QUELP_PROGRAM, arguments, folder.path(), environment());
    ASSERT_TRUE(player.started());
    EXPECT_TRUE(tapKeyInWindow(player.pid(), kDialogTitle, "Escape", kStartMilliseconds)) << "no setup dialog";
    EXPECT_EQ(player.waitForExit(kStartMilliseconds), -1);
    EXPECT_FALSE(folder.exists("boxes.txt"));
  }
}

TEST_F(SetupDialogProgramTest, PlayStartsTheChosenGameOnceTheDialogIsGone) {
  struct Case {
    std::vector<std::string> arguments;
    int width;  // of the game window: the game's own in a window, the screen's in fullscreen
    int height;
  };
  int screenWidth = 0;
  int screenHeight = 0;
  ASSERT_TRUE(screenSize(screenWidth, screenHeight));
  for (const Case& c : {Case{{"-w"}, 640, 480}, Case{{}, screenWidth, screenHeight}}) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    PlayerProcess player(QUELP_PROGRAM, c.arguments, folder.path(), environment());
    ASSERT_TRUE(player.started());
    ASSERT_TRUE(tapKeyInWindow(player.pid(), kDialogTitle, "Return", kStartMilliseconds)) << "no setup dialog";
    X11PlayerWindow game(player.pid(), kGameTitle);
    ASSERT_TRUE(game.waitShown(kStartMilliseconds)) << "the game window did not appear";
    EXPECT_FALSE(processShowsWindow(player.pid(), kDialogTitle));
    EXPECT_EQ(game.width(), c.width);
    EXPECT_EQ(game.height(), c.height);
    EXPECT_TRUE(closeWindowTitled(player.pid(), kGameTitle, kStartMilliseconds));
    EXPECT_EQ(player.waitForExit(kStartMilliseconds), 0);
    EXPECT_FALSE(folder.exists("boxes.txt"));
  }
}

TEST_F(SetupDialogProgramTest, WithoutADisplayTheOptionsGivenAreUsedAndLogged) {
  namespace fs = std::filesystem;
  // The program beside its own messages.log; config.ini switches the log
  // on and names no game, so the dialog would be asked for.
  const std::string program = folder.file("quelp");
  fs::copy_file(QUELP_PROGRAM, program);
  fs::permissions(program, fs::perms::owner_all);
  folder.write("config.ini", "Debugwritefile=Yes\nFullscreen=No\n");
  std::vector<std::string> noDisplay = environment();
  noDisplay.push_back("DISPLAY=");
  noDisplay.push_back("WAYLAND_DISPLAY=");
  PlayerProcess player(program, {}, folder.path(), noDisplay);
  ASSERT_TRUE(player.started());
  // The game found beside the player is opened; no window can be made.
  EXPECT_EQ(player.waitForExit(kStartMilliseconds), -1);
  const std::string log = folder.read("messages.log");
  EXPECT_NE(log.find("No display for the setup dialog: starting with the options given."), std::string::npos) << log;
  EXPECT_NE(folder.read("boxes.txt").find("Could not initialize graphics!"), std::string::npos);
}

// The README's way to a log: scripts/play with a renderer and the demo
// game, run from the top of the clone, brings the dialog; the game named
// is in its list, chosen, so Play starts it.
TEST_F(SetupDialogProgramTest, ThePlayScriptWithAGameAndNoWindowModeListsThatGameInTheDialog) {
  namespace fs = std::filesystem;
  // A clone's layout with the test's player in place of the release build
  // that scripts/play would build.
  const std::string top = folder.file("clone");
  fs::create_directories(top + "/scripts");
  fs::create_directories(top + "/build/release/player");
  fs::copy_file(SCRIPTS_PLAY, top + "/scripts/play");
  folder.write("clone/scripts/build", "#!/bin/sh\n");
  fs::permissions(top + "/scripts/build", fs::perms::owner_all);
  fs::copy_file(QUELP_PROGRAM, top + "/build/release/player/quelp");
  copyDemoGame(top + "/games/demo");
  PlayerProcess player(top + "/scripts/play", {"-gl", "games/demo/demo.qar"}, top, environment());
  ASSERT_TRUE(player.started());
  ASSERT_TRUE(tapKeyInWindow(player.pid(), kDialogTitle, "Return", kStartMilliseconds)) << "no setup dialog";
  X11PlayerWindow game(player.pid(), kGameTitle);
  EXPECT_TRUE(game.waitShown(kStartMilliseconds)) << "the game window did not appear: " << folder.read("boxes.txt");
  EXPECT_TRUE(closeWindowTitled(player.pid(), kGameTitle, kStartMilliseconds));
  EXPECT_EQ(player.waitForExit(kStartMilliseconds), 0);
  EXPECT_FALSE(folder.exists("boxes.txt")) << folder.read("boxes.txt");
}

TEST_F(SetupDialogProgramTest, CompleteOptionsShowNoDialog) {
  PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "still.qdt"}, folder.path(), environment());
  ASSERT_TRUE(player.started());
  EXPECT_TRUE(closeWindowTitled(player.pid(), kGameTitle, kStartMilliseconds));
  EXPECT_EQ(player.waitForExit(kStartMilliseconds), 0);
}

}  // namespace
