// The demo game played: its start action sets values and conditions over
// about two seconds and ends the game, frame by frame in a controller on a
// recording device, and as a user runs the player.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/composed_directory.h"
#include "player/files/random.h"
#include "player/files/xml_file.h"
#include "player/game/conditions.h"
#include "player/game/game_controller.h"
#include "player/game/languages.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/graphics/graphics.h"
#include "player/platform/clock.h"
#include "player/platform/null_window.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/game_builder.h"

namespace {

const std::string kDemo = DEMO_GAME_DIR;

uint32_t gNow = 0;
uint32_t testClock() { return gNow; }

platform::MessageResult ignoreMessages(platform::WindowHandle, uint32_t, platform::WParam, platform::LParam) {
  return 0;
}

bool makeNullWindow(TWindowState& state, void*) {
  state.window = platform::NullWindow::create(
      {ignoreMessages, false}, {"Quillarden Game Player", 0, 0, state.width, state.height, platform::WindowStyle::Popup});
  return state.window != nullptr;
}

class DemoRunTest : public ::testing::Test, private TAdventureDefinitionsRegistered {
 protected:
  void SetUp() override {
    gComposedDirectory.clear();
    setXMLWriteMode(true, true);
    resetRunningActionsForTests();
    resetRandomForTests();
    gNow = 100000;
    platform::setClockSource(testClock);
    resetPauseClockForTests();
    gGraphicsDevice = &device;
    setGameWindowCreator(makeNullWindow);
  }
  void TearDown() override {
    delete game;
    if (state.window) platform::destroyWindow(state.window);
    setGameWindowCreator(nullptr);
    gGraphicsDevice = nullptr;
    resetRunningActionsForTests();
    resetCurrentLanguageForTests();
    platform::setClockSource(nullptr);
    resetPauseClockForTests();
    gComposedDirectory.clear();
  }

  // The object of the table with that name in the running game.
  TDataHandle named(int tableId, const std::string& name) {
    TDataList objects;
    game->getAdventure().getObjects(tableId, objects, false);
    for (const TDataListEntry& entry : objects.entries()) {
      if (entry.handle.getName() == name) return entry.handle;
    }
    return TDataHandle();
  }

  TRecordingGraphics device;
  TWindowState state;
  TGameController* game = nullptr;
};

TEST_F(DemoRunTest, StartActionPlaysOverTwoSecondsOfFramesAndEndsTheGame) {
  state.fullscreen = 0;
  game = new TGameController();
  ASSERT_TRUE(game->openGame(&state, kDemo + "demo.qdt", false));
  ASSERT_TRUE(game->initialize(nullptr, ""));
  ASSERT_TRUE(game->playIntro(false));
  game->enterFirstScreen();
  game->runStartAction();

  const TDataHandle score = named(table::kValues, "Score");
  const TDataHandle rounds = named(table::kValues, "Rounds");
  const TDataHandle doorOpen = named(table::kConditions, "DoorOpen");
  const TDataHandle lit = named(table::kConditions, "Lit");
  const TDataHandle ready = named(table::kConditions, "Ready");
  ASSERT_FALSE(ready.isEmpty());

  // The state after each frame of 100 ms; frame 0 is the start action's
  // first tick, before the first frame.
  const struct {
    int score;
    int rounds;
    bool doorOpen;
    bool lit;
    bool quit;
  } frames[] = {
      {10, 0, true, false, false},  // score set, door open; waits 400 ms
      {10, 0, true, false, false}, {10, 0, true, false, false}, {10, 0, true, false, false},
      {10, 0, true, false, false},  // 400 ms are not yet more than 400
      {15, 1, true, true, false},   // bonus; not ready, so the light goes on; round 1 waits 200 ms
      {15, 1, true, true, false},  {15, 1, true, true, false},
      {15, 2, true, true, false},   // round 2
      {15, 2, true, true, false},  {15, 2, true, true, false},
      {15, 3, true, true, false},   // round 3
      {15, 3, true, true, false},  {15, 3, true, true, false},
      {30, 3, false, true, false},  // no more rounds: the score doubles, the door closes; waits 400 ms
      {30, 3, false, true, false}, {30, 3, false, true, false}, {30, 3, false, true, false},
      {30, 3, false, true, false},
      {30, 3, false, true, true},   // the lines, and the end
  };
  int frame = 0;
  for (const auto& expected : frames) {
    if (frame > 0) {
      gNow += 100;
      game->update();
      game->renderFrame();
    }
    EXPECT_EQ(score.getInt(kElemValueInt), expected.score) << "frame " << frame;
    EXPECT_EQ(rounds.getInt(kElemValueInt), expected.rounds) << "frame " << frame;
    EXPECT_EQ(evaluateCondition(doorOpen), expected.doorOpen) << "frame " << frame;
    EXPECT_EQ(evaluateCondition(lit), expected.lit) << "frame " << frame;
    EXPECT_EQ(evaluateCondition(ready), expected.doorOpen && expected.lit) << "frame " << frame;
    EXPECT_EQ(game->isQuitRequested(), expected.quit) << "frame " << frame;
    EXPECT_EQ(gRunningActions.size(), 1u) << "frame " << frame;
    ++frame;
  }
  // Every frame was drawn (entering the first screen begins one more,
  // which the first frame begins again).
  EXPECT_GE(device.countOf("endScene"), 19);
}

TEST(DemoPlayer, EndsByItselfWhenTheStartActionQuits) {
  const bool displayRequired = std::getenv("QUELP_REQUIRE_DISPLAY") != nullptr;
  if (!std::getenv("DISPLAY")) {
    if (displayRequired) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
    GTEST_SKIP() << "no display";
  }
  TempFolder folder;
  // The D-Bus library under SDL's video keeps one buffer until the process
  // ends; the sanitizer build of the player is told so.
  folder.write("lsan.supp", "leak:libdbus-1.so\n");
  // Windowed, OpenGL, the demo's archive; a hang is ended after a minute.
  const std::string command = "cd " + folder.path() + " && LSAN_OPTIONS=suppressions=" + folder.file("lsan.supp") +
                              " timeout 60 " + QUELP_PLAYER + " -gl -w " + kDemo + "demo.qar >" + folder.file("out") +
                              " 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << raw;
  EXPECT_EQ(WEXITSTATUS(raw), 0) << folder.read("out");
}

}  // namespace
