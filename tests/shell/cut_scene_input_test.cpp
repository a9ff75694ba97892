// A video that a script plays in the demo's window, through each of the two
// ways of playing one (the low-level player on the OpenGL device, the filter
// graph on the Direct3D device): while it plays the window's input goes to
// the movie, and once it has ended the game takes clicks and keys again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/game/game_controller.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/graphics/renderer_kind.h"
#include "player/media/movie.h"
#include "player/platform/message_queue.h"
#include "player/platform/messages.h"
#include "player/shell/player_main.h"
#include "player/shell/window_state.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/platform/video_fixtures.h"
#include "tests/shell/gl_game_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

using namespace platform;

namespace {

enum class TVideoWay { lowLevel, graph };

constexpr int kPlayVideoCommand = 66;
constexpr WParam kKeyA = 0x41;
constexpr WParam kKeyB = 0x42;

// A game that writes down the clicks and keys the engine hands it.
class InputNotingGame : public TGameController {
 public:
  void onMouseClick(int x, int y, int) override { clicks.push_back(std::to_string(x) + "," + std::to_string(y)); }
  void onKeyUp(int key) override { keys.push_back(key); }
  std::vector<std::string> clicks;
  std::vector<int> keys;
};

class CutSceneInputTest : public GlGameTest, public testing::WithParamInterface<TVideoWay> {
 protected:
  TGraphics* makeDevice() override {
    // The graph plays only on the Direct3D device, the low-level player on
    // any other.
    gRendererKind = GetParam() == TVideoWay::graph ? kRendererDirect3D : kRendererOpenGL;
    return createGraphicsDevice();
  }
  TGameController* makeController() override {
    game = new InputNotingGame();
    return game;
  }
  void SetUp() override {
    gMoviePlaying = 0;
    GlGameTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(gGameController->openGame(&gWindowState, DEMO_GAME_DIR "demo.qar", false));
    ASSERT_TRUE(gGameController->initialize(nullptr, ""));
    keepMesaDriverLoaded();
    ASSERT_TRUE(gGameController->playIntro(false));
    gGameController->enterFirstScreen();
    window = gWindowState.window;
    ASSERT_NE(window, nullptr);
    gGameController->getMovie()->setWindow(window);
  }
  void TearDown() override {
    GlGameTest::TearDown();
    gRendererKind = kRendererOpenGL;
    gMoviePlaying = 0;
  }

  // An action whose one part plays the video, fitted to the window, started.
  void startVideoScript(const std::string& video) {
    TQuillardenAdventure& document = gGameController->getAdventure();
    const TDataHandle action = document.createObject(table::kActions, TDataHandle(), -1);
    const TDataHandle part = document.createObject(table::kActionParts, action, kElemActionActionParts);
    part.getLinkTarget(kElemActionPartLink).deleteObject();
    part.setInt(kElemActionPartCommand, kPlayVideoCommand);
    part.setInt(kElemActionPartInt, 1);
    part.setPath(kElemActionPartPath, TFilePath(video));
    ASSERT_NE(startAction(action), nullptr);
  }
  // A left button press at (x, y) and a key's release, queued for the window.
  void queueInput(int x, int y, bool release, WParam key) {
    postMessage(window, kMessageMouseMove, 0, packWords(x, y));
    postMessage(window, kMessageLeftButtonDown, 0, packWords(x, y));
    if (release) postMessage(window, kMessageLeftButtonUp, 0, packWords(x, y));
    postMessage(window, kMessageKeyUp, key, 0);
  }
  // Passes of the main loop: the first dispatches the queued messages at its
  // end, the second hands the click they left to the game.
  void twoPasses() {
    ASSERT_TRUE(runMainLoopPass());
    ASSERT_TRUE(runMainLoopPass());
  }

  TempFolder folder;
  InputNotingGame* game = nullptr;
  WindowHandle window = nullptr;
};

TEST_P(CutSceneInputTest, AfterTheVideoOfAScriptTheGameTakesClicksAndKeysAgain) {
  // Before the video the game takes both.
  queueInput(200, 300, true, kKeyA);
  ASSERT_NO_FATAL_FAILURE(twoPasses());
  ASSERT_EQ(game->clicks, std::vector<std::string>{"200,300"});
  ASSERT_EQ(game->keys, std::vector<int>{static_cast<int>(kKeyA)});

  // Input queued when the video starts reaches the movie, not the game (a
  // release of the button would end the video, a press does not).
  const std::string video = video_fixtures::numbered(folder.path());
  LogCapture log;
  startVideoScript(video);
  queueInput(100, 100, false, kKeyB);
  ASSERT_TRUE(runMainLoopPass());
  if (GetParam() == TVideoWay::graph) {
    EXPECT_TRUE(log.contains("End of movie: EC_COMPLETE\n")) << log.all();
  } else {
    EXPECT_TRUE(log.contains("TMovie::PlayLowLevel('")) << log.all();
    EXPECT_FALSE(log.contains("TMovie::PlayVMR9() ")) << log.all();
  }
  EXPECT_FALSE(log.contains("All rendering methods failed")) << log.all();
  EXPECT_FALSE(log.contains("Playback interrupted")) << log.all();
  EXPECT_EQ(gMoviePlaying, 0);
  ASSERT_TRUE(runMainLoopPass());
  EXPECT_EQ(game->clicks.size(), 1u);
  EXPECT_EQ(game->keys.size(), 1u);

  // Afterwards a click and a key reach the game again.
  game->clicks.clear();
  game->keys.clear();
  queueInput(320, 400, true, kKeyA);
  ASSERT_NO_FATAL_FAILURE(twoPasses());
  EXPECT_EQ(game->clicks, std::vector<std::string>{"320,400"});
  EXPECT_EQ(game->keys, std::vector<int>{static_cast<int>(kKeyA)});
}

INSTANTIATE_TEST_SUITE_P(BothWays, CutSceneInputTest, testing::Values(TVideoWay::lowLevel, TVideoWay::graph),
                         [](const testing::TestParamInfo<TVideoWay>& info) {
                           return info.param == TVideoWay::graph ? "Graph" : "LowLevel";
                         });

}  // namespace
