// A video that a script plays in the demo's window, through each way of
// playing one on each device (the low-level player on the OpenGL device, the
// filter graph on the Direct3D device, and the low-level player there when
// the graph cannot play the file): while it plays the window's input goes to
// the movie, and once it has ended the game takes clicks and keys again;
// closing the window ends the video and asks the player to quit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/game/game_controller.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/graphics/renderer_kind.h"
#include "player/media/movie.h"
#include "player/platform/filter_graph.h"
#include "player/platform/message_queue.h"
#include "player/platform/messages.h"
#include "player/shell/game_window.h"
#include "player/shell/player_main.h"
#include "player/shell/window_state.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/platform/video_fixtures.h"
#include "tests/shell/gl_game_fixture.h"
#include "tests/shell/player_process.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

using namespace platform;

namespace {

enum class TVideoWay { lowLevel, graph, lowLevelOnDirect3D };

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
    // any other, and on the Direct3D device where the graph's source fails.
    gRendererKind = GetParam() == TVideoWay::lowLevel ? kRendererOpenGL : kRendererDirect3D;
    return createGraphicsDevice();
  }
  TGameController* makeController() override {
    game = new InputNotingGame();
    return game;
  }
  void SetUp() override {
    gMoviePlaying = 0;
    graph = std::make_shared<FilterGraphScript>();
    setFilterGraphProvider({graph, {}});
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
    // A closed window leaves the program's quit message behind.
    resetMessageQueueForTests();
    resetFilterGraphProvider();
    gRendererKind = kRendererOpenGL;
    gMoviePlaying = 0;
    gQuit = 0;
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
    if (GetParam() == TVideoWay::lowLevelOnDirect3D) graph->results["AddSourceFilter"].push_back(E_FAIL);
    ASSERT_NE(startAction(action), nullptr);
  }
  // What the log says of the way the video played.
  void expectPlayedTheParamsWay(const LogCapture& log) {
    if (GetParam() == TVideoWay::graph) {
      EXPECT_FALSE(log.contains("TMovie::PlayLowLevel('")) << log.all();
    } else {
      EXPECT_TRUE(log.contains("TMovie::PlayLowLevel('")) << log.all();
    }
    EXPECT_FALSE(log.contains("All rendering methods failed")) << log.all();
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
  std::shared_ptr<FilterGraphScript> graph;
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
  expectPlayedTheParamsWay(log);
  if (GetParam() == TVideoWay::graph) {
    EXPECT_TRUE(log.contains("End of movie: EC_COMPLETE\n")) << log.all();
  }
  if (GetParam() == TVideoWay::lowLevel) {
    EXPECT_FALSE(log.contains("TMovie::PlayVMR9() ")) << log.all();
  }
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

TEST_P(CutSceneInputTest, ClosingTheWindowDuringAVideoEndsItAtOnceAndAsksThePlayerToQuit) {
  // Ten seconds of video with its sound; the window is closed through the
  // X server a second after the video was started.
  videogen::VideoSpec spec;
  constexpr int kFrames = 250;
  const std::string video = video_fixtures::write(folder.file("long.avi"), spec, kFrames);
  LogCapture log;
  startVideoScript(video);
  using Clock = std::chrono::steady_clock;
  Clock::time_point closed{};
  bool sent = false;
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    closed = Clock::now();
    sent = closeWindowTitled(static_cast<int>(::getpid()), kGameWindowTitle, 2000);
  });
  const bool passed = runMainLoopPass();
  const Clock::time_point ended = Clock::now();
  closer.join();
  ASSERT_TRUE(passed);
  ASSERT_TRUE(sent) << "no game window to close";
  expectPlayedTheParamsWay(log);
  // The sound played too, and does not play on after the close.
  if (GetParam() != TVideoWay::graph) {
    EXPECT_TRUE(log.contains("waveOutWrite(")) << log.all();
  }
  // Within a few frames of the close, where the video had nine seconds to go.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - closed).count(), 500) << log.all();
  EXPECT_TRUE(log.contains("TMovie::MovieWndProc() Playback interrupted by closing the window\n")) << log.all();
  EXPECT_EQ(gMoviePlaying, 0);
  EXPECT_EQ(gQuit, 1);
  EXPECT_TRUE(gGameController->isQuitRequested());

  // A video the game asks for after the close is not played.
  log.clear();
  startVideoScript(video);
  const Clock::time_point begun = Clock::now();
  ASSERT_TRUE(runMainLoopPass());
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun).count(), 500) << log.all();
  EXPECT_FALSE(log.contains("PlayCutScene()")) << log.all();
}

INSTANTIATE_TEST_SUITE_P(EachWayAndDevice, CutSceneInputTest,
                         testing::Values(TVideoWay::lowLevel, TVideoWay::graph, TVideoWay::lowLevelOnDirect3D),
                         [](const testing::TestParamInfo<TVideoWay>& info) {
                           switch (info.param) {
                             case TVideoWay::graph: return "Graph";
                             case TVideoWay::lowLevelOnDirect3D: return "LowLevelOnDirect3D";
                             default: return "LowLevel";
                           }
                         });

}  // namespace
