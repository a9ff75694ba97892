/*
 * Drives the game engine from outside and checks what it calls, in which order and with which
 * numbers. A subclass of the engine and small layers, sound managers and movies note their calls
 * in lists. Input comes from the window state in the environment, which the tests change directly,
 * and time moves on through GameTestEnvironment::advance. Tests that depend on time therefore set
 * the mouse, advance the clock and call the engine again.
 */
#include "player/game/game_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/game/cursor_manager.h"
#include "player/graphics/current_view.h"
#include "player/media/movie.h"
#include "player/media/sound_manager.h"
#include "player/platform/audio_output.h"
#include "player/platform/null_window.h"
#include "player/platform/window.h"
#include "player/scene/view.h"
#include "tests/game/game_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

// Shared by the layers and the engine, so that their draws end up in one sequence. SetUp clears
// it; a test that checks a second frame clears it itself.
std::vector<std::string> gOrder;

// A layer that notes when it draws and where its camera stood.
class NotingLayer : public TView {
 public:
  explicit NotingLayer(std::string name) : mName(std::move(name)) {}
  void draw() override {
    gOrder.push_back(mName);
    // Read during the draw because a shake moves the camera just for that time; after the frame
    // the scroll position is back where it was.
    scrollWhileDrawn = getScrollPosition();
  }
  TPoint scrollWhileDrawn;

 private:
  std::string mName;
};

// Replaces the engine's drawing and mouse hooks with ones that note the call. The results of
// drawDialog and drawTexts can be set, which lets a test choose the way renderFrame goes on after
// them.
class TestEngine : public TGameEngine {
 public:
  bool drawDialog() override {
    gOrder.push_back("dialog");
    return dialogResult;
  }
  bool drawTexts() override {
    gOrder.push_back("texts");
    return textsResult;
  }
  void onMouseDown(int x, int y, int button) override { note("down", x, y, button); }
  void onMouseMove(int x, int y) override { note("move", x, y, -1); }
  void onMouseClick(int x, int y, int kind) override { note("click", x, y, kind); }
  void onMouseHold(int x, int y) override { note("hold", x, y, -1); }

  // The layers stay owned by the caller; the engine just gets their pointers.
  void setBagLayers(TView* interfaceBag, TView* inventoryBag) {
    mInterfaceBagLayer = interfaceBag;
    mInventoryBagLayer = inventoryBag;
  }
  // The engine takes over the manager, as it does the movie below. A test that still wants to look
  // at one keeps a plain pointer to it.
  void useSoundManager(std::unique_ptr<TSoundManager> manager) { mSoundManager = std::move(manager); }
  void useMovie(std::unique_ptr<TMovie> movie) { mMovie = std::move(movie); }

  bool dialogResult = false;
  bool textsResult = false;
  std::vector<std::string> input;

 private:
  void note(const char* what, int x, int y, int argument) {
    std::string text = std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
    // A negative argument marks a handler that has none and is left out. Button 0 is a real value
    // and is written: "down 200,100 0", but "move 200,100".
    if (argument >= 0) text += " " + std::to_string(argument);
    input.push_back(text);
  }
};

class GameEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    gOrder.clear();
    // The engine keeps looking at this state, so a test can change the mouse or the size later
    // without telling the engine.
    engine.setWindowState(&env.state);
    env.state.mouseX = 200;
    env.state.mouseY = 100;
  }

  // A scrolling scene of 1280 x 960 behind the 640 x 480 window.
  void useScrollingScene() {
    // A world of 1280 behind a view of 640 can scroll to x = 640 at most, the right stop that the
    // edge scrolling rows count on.
    scene.setSize(640, 480);
    scene.setWorldSize(1280, 960);
    scene.setScrollLimits(-1, -1, -1, -1);
    scene.setScrollEnabled(true);
    engine.setSceneLayer(&scene);
    engine.setWorldSize(1280, 960);
  }

  // Declared before the engine so that the window state the engine points to is destroyed after
  // it.
  GameTestEnvironment env;
  TestEngine engine;
  NotingLayer scene{"scene"};
};

// Codes 2, 4, 5 and 9 share the click handler and differ in its kind: 3, 0, 4 and 1. Codes 3 and 8
// share the down handler with button 0 or 1. The codes 0, 7, 10 and -3 must reach no handler at
// all.
TEST_F(GameEngineTest, MouseEventCodesReachTheirHandlersAtTheStoredPosition) {
  const struct {
    int code;
    const char* call;
  } rows[] = {
      {1, "move 200,100"},    {2, "click 200,100 3"}, {3, "down 200,100 0"}, {4, "click 200,100 0"},
      {5, "click 200,100 4"}, {6, "hold 200,100"},    {7, nullptr},          {8, "down 200,100 1"},
      {9, "click 200,100 1"}, {0, nullptr},           {10, nullptr},         {-3, nullptr},
  };
  for (const auto& row : rows) {
    engine.input.clear();
    engine.dispatchMouseEvent(row.code);
    if (row.call) {
      // Stops the test on a wrong count, since the next line reads element 0.
      ASSERT_EQ(engine.input.size(), 1u) << "code " << row.code;
      EXPECT_EQ(engine.input[0], row.call) << "code " << row.code;
    } else {
      EXPECT_TRUE(engine.input.empty()) << "code " << row.code;
    }
  }
}

TEST_F(GameEngineTest, AFrameDrawsSceneBagsTextsDialogThenCursorAndActionText) {
  NotingLayer interfaceBag("interface");
  NotingLayer inventoryBag("inventory");
  engine.setSceneLayer(&scene);
  engine.setBagLayers(&interfaceBag, &inventoryBag);
  engine.setActionText("Use key with door");
  engine.renderFrame();
  // The inventory comes before the interface, although setBagLayers takes them the other way
  // round. What is drawn later lies on top, so the order decides what covers what.
  EXPECT_EQ(gOrder, (std::vector<std::string>{"scene", "inventory", "interface", "texts", "dialog"}));
  const auto calls = env.device().callTexts();
  // At least two calls, so that the first and the last one checked below are different calls.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(env.device().calls().front().name, "beginScene");
  EXPECT_EQ(env.device().calls().back().name, "endScene");
  EXPECT_EQ(engine.getCursorLayer()->getPosition(), TPoint(200, 100));
  // The text stands 16 pixels right of the mouse, 200 + 16 = 216, and at the mouse's height.
  EXPECT_EQ(engine.getActionTextPosition(), TPoint(216, 100));
  // The cursor and the line are drawn in window coordinates.
  EXPECT_EQ(gCurrentView.viewWidth, 640);
  EXPECT_EQ(gCurrentView.scroll, TPoint(0, 0));
}

TEST_F(GameEngineTest, TheActionTextStaysInsideTheWindowNearItsRightEdge) {
  engine.setSceneLayer(&scene);
  // Without a font the text is 0 wide: it goes 16 pixels right of the
  // mouse while 18 pixels are left behind it, else 19 pixels from the
  // right edge.
  const struct {
    int mouseX;
    int textX;
  } rows[] = {
      {600, 616},
      {605, 621},  // 605 + 16 + 18 = 639: one pixel short of the edge
      {606, 621},  // 606 + 16 + 18 = 640: just reaches it, 622 would overhang
      {607, 621},
      {620, 621},
      {700, 621},
  };
  // The right stop is 640 - 19 = 621. It holds for a mouse beyond the window too: at 700 the text
  // would otherwise go to 716.
  for (const auto& row : rows) {
    env.state.mouseX = row.mouseX;
    engine.renderFrame();
    EXPECT_EQ(engine.getActionTextPosition(), TPoint(row.textX, 100)) << "mouse x " << row.mouseX;
  }
}

TEST_F(GameEngineTest, ASpeechTextOrHiddenSceneSkipsDialogAndActionText) {
  engine.setSceneLayer(&scene);
  // True from drawTexts ends the frame's drawing early: the dialog is not asked any more, but the
  // cursor is still moved to the mouse.
  engine.textsResult = true;
  env.state.mouseX = 50;
  engine.renderFrame();
  EXPECT_EQ(gOrder, (std::vector<std::string>{"scene", "texts"}));
  EXPECT_EQ(engine.getCursorLayer()->getPosition(), TPoint(50, 100));

  gOrder.clear();
  // The hidden scene still gets its draw call, but the texts are no longer asked, although
  // textsResult is still true.
  scene.setVisible(false);
  engine.getCursorLayer()->setVisible(false);
  // The mouse moves to 70 while the cursor layer is hidden, so its position has to stay at the 50
  // of the frame before.
  env.state.mouseX = 70;
  engine.renderFrame();
  EXPECT_EQ(gOrder, (std::vector<std::string>{"scene"}));
  EXPECT_EQ(engine.getCursorLayer()->getPosition(), TPoint(50, 100)) << "a hidden cursor is not placed";
}

TEST_F(GameEngineTest, EdgeScrollingMovesTheSceneByElapsedTimeAtTheEdges) {
  useScrollingScene();
  // The speed is in pixels per millisecond: 0.3 * 100 ms = 30, so 100 becomes 70 or 130. The edges
  // are 5 pixels deep: x up to 5 or from 635 on, y up to 5 or from 475 on. After 501 ms the step
  // is 1 pixel instead of about 150, so a stall does not make the scene jump.
  engine.setEdgeScrollSpeed(0.3f);
  const struct {
    int mouseX, mouseY;
    uint32_t elapsed;
    float startX, startY;
    float expectX, expectY;
    bool atEdge;
  } rows[] = {
      {5, 240, 100, 100, 100, 70, 100, true},     // left edge
      {6, 240, 100, 100, 100, 100, 100, false},   // one pixel in
      {635, 240, 100, 100, 100, 130, 100, true},  // right edge
      {634, 240, 100, 100, 100, 100, 100, false},
      {320, 5, 100, 100, 100, 100, 70, true},     // top
      {320, 475, 100, 100, 100, 100, 130, true},  // bottom
      {5, 240, 501, 100, 100, 99, 100, true},     // a long frame moves 1 pixel
      {5, 240, 100, 0, 0, 0, 0, true},            // nothing left of the world
      {635, 240, 100, 640, 100, 640, 100, true},  // nothing right of it
      {0, 0, 100, 100, 100, 70, 70, true},        // a corner scrolls both ways
  };
  for (const auto& row : rows) {
    scene.setScrollX(row.startX);
    scene.setScrollY(row.startY);
    env.state.mouseX = row.mouseX;
    env.state.mouseY = row.mouseY;
    engine.edgeScroll();  // starts the stopwatch
    // The first call may already have scrolled by the time left from the row before, so the start
    // position is set again before the measured step.
    scene.setScrollX(row.startX);
    scene.setScrollY(row.startY);
    GameTestEnvironment::advance(row.elapsed);
    engine.edgeScroll();
    EXPECT_FLOAT_EQ(scene.getScrollPositionF().x, row.expectX) << row.mouseX << "," << row.mouseY;
    EXPECT_FLOAT_EQ(scene.getScrollPositionF().y, row.expectY) << row.mouseX << "," << row.mouseY;
    // Being at the edge depends on the mouse and not on movement: the rows where the world has
    // ended expect true with an unchanged position.
    EXPECT_EQ(engine.isMouseAtEdge(), row.atEdge) << row.mouseX << "," << row.mouseY;
  }
}

TEST_F(GameEngineTest, EdgeScrollingIsOffForAFixedSceneAndAfterQuit) {
  useScrollingScene();
  engine.setEdgeScrollSpeed(0.3f);
  scene.setScrollX(100);
  env.state.mouseX = 0;
  scene.setScrollEnabled(false);
  // Called twice with time in between because the first call may just start the stopwatch; a
  // single call could leave the scene still for that reason alone.
  engine.edgeScroll();
  GameTestEnvironment::advance(100);
  engine.edgeScroll();
  EXPECT_FLOAT_EQ(scene.getScrollPositionF().x, 100);
  EXPECT_FALSE(engine.isMouseAtEdge());

  scene.setScrollEnabled(true);
  // Scrolling is allowed again and the mouse is still at x = 0, so the quit request is the one
  // thing left that can hold the scene at 100.
  engine.requestQuit();
  GameTestEnvironment::advance(100);
  engine.edgeScroll();
  EXPECT_FLOAT_EQ(scene.getScrollPositionF().x, 100);
}

TEST_F(GameEngineTest, ShakingOffsetsTheSceneOnlyWhileItDraws) {
  useScrollingScene();
  scene.setScrollPosition(TPoint(300, 200));
  // A period of 0 is raised to 1, as the check below shows.
  engine.startShake(4, 0);
  EXPECT_TRUE(engine.isShaking());
  EXPECT_EQ(engine.getShakePeriod(), 1);
  std::vector<TPoint> offsets;
  for (int frame = 0; frame < 40; ++frame) {
    // 2 ms is more than the period of 1, so each frame is due for new offsets.
    GameTestEnvironment::advance(2);
    engine.renderFrame();
    const TPoint offset = engine.getShakeOffset();
    EXPECT_GE(offset.x, -4);
    // The range is half open: amplitude 4 gives whole offsets from -4 to 3.
    EXPECT_LT(offset.x, 4);
    EXPECT_GE(offset.y, -4);
    EXPECT_LT(offset.y, 4);
    // The offset is taken from the camera, so the picture moves with it: an offset of 3 draws from
    // scroll 297, which shifts the scene 3 pixels to the right. The next line checks that the
    // shift does not stay in the scroll position.
    EXPECT_EQ(scene.scrollWhileDrawn, TPoint(300 - offset.x, 200 - offset.y));
    EXPECT_EQ(scene.getScrollPosition(), TPoint(300, 200));
    offsets.push_back(offset);
  }
  // With period 0 every frame that took more than 1 ms draws new offsets.
  int changes = 0;
  for (size_t i = 1; i < offsets.size(); ++i) changes += offsets[i] == offsets[i - 1] ? 0 : 1;
  // 40 frames make 39 pairs of neighbours. New offsets can happen to equal the old ones, so the
  // limit leaves room for such pairs.
  EXPECT_GT(changes, 20);

  engine.stopShake();
  engine.renderFrame();
  // The frame after stopShake has to use the plain scroll position, without a last offset left in
  // it.
  EXPECT_EQ(scene.scrollWhileDrawn, TPoint(300, 200));
}

TEST_F(GameEngineTest, ShakeOffsetsStayForTheirPeriod) {
  useScrollingScene();
  scene.setScrollPosition(TPoint(300, 200));
  engine.startShake(6, 100);
  // Read before any frame is drawn: the offsets that startShake leaves must last for the whole
  // first period.
  TPoint offset = engine.getShakeOffset();
  // The second round shows that the period is counted from the redraw. If it were still counted
  // from startShake, the offsets would change again before 100 more milliseconds had passed.
  for (int round = 0; round < 2; ++round) {
    // Frames up to exactly the period keep the offsets...
    for (int frame = 0; frame < 10; ++frame) {
      // Ten steps of 10 ms reach exactly 100, which is not yet past the period. The single
      // millisecond after the loop makes it 101 and brings the change.
      GameTestEnvironment::advance(10);
      engine.renderFrame();
      ASSERT_EQ(engine.getShakeOffset(), offset) << "round " << round << ", after " << 10 * (frame + 1) << " ms";
      EXPECT_EQ(scene.scrollWhileDrawn, TPoint(300 - offset.x, 200 - offset.y));
    }
    // ...the first frame after it draws new ones and starts the period
    // again.
    GameTestEnvironment::advance(1);
    engine.renderFrame();
    ASSERT_NE(engine.getShakeOffset(), offset) << "round " << round;
    offset = engine.getShakeOffset();
    EXPECT_EQ(scene.scrollWhileDrawn, TPoint(300 - offset.x, 200 - offset.y));
  }
}

TEST_F(GameEngineTest, ShakeAmplitudesBelowOneAreIgnoredAndLargeOnesClamped) {
  // Amplitudes of 0 and less start nothing. The huge one is accepted but cut to 16384, while its
  // period is kept as given.
  engine.startShake(0, 100);
  EXPECT_FALSE(engine.isShaking());
  engine.startShake(-5, 100);
  EXPECT_FALSE(engine.isShaking());
  engine.startShake(2000000000, 100);
  EXPECT_TRUE(engine.isShaking());
  EXPECT_EQ(engine.getShakeAmplitude(), 16384);
  EXPECT_EQ(engine.getShakePeriod(), 100);
  EXPECT_LE(std::abs(engine.getShakeOffset().x), 16384);
}

TEST_F(GameEngineTest, ResizeStoresTheSizeAndIgnoresAZeroSize) {
  EXPECT_TRUE(engine.resize(800, 600));
  EXPECT_EQ(env.state.width, 800);
  EXPECT_EQ(env.state.height, 600);
  EXPECT_EQ(env.device().callsNamed("resize").back().text, "resize 800x600");
  // Clears the log so that the count of 0 below speaks for the refused sizes alone.
  env.device().clearCalls();
  // A minimised window: the game keeps its size and the device is left alone.
  EXPECT_FALSE(engine.resize(0, 0));
  // One side of 0 is enough to refuse the size; the 800 x 600 stored before must survive.
  EXPECT_FALSE(engine.resize(800, 0));
  EXPECT_EQ(env.state.width, 800);
  EXPECT_EQ(env.state.height, 600);
  EXPECT_EQ(env.device().countOf("resize"), 0);
  // This engine was given no window state, so it has nowhere to store a size and reports failure.
  TestEngine unplaced;
  EXPECT_FALSE(unplaced.resize(800, 600));
}

TEST_F(GameEngineTest, StartingTheWindowWithoutADeviceKeepsItsSoundAndHidesTheSystemCursor) {
  // These tests run where no audio device opens: the sound manager plays
  // on a silent output, so the intro and the videos have their mixer.
  EXPECT_TRUE(engine.startWindow(nullptr));
  ASSERT_NE(engine.getSoundManager(), nullptr);
  EXPECT_NE(engine.getSoundManager()->getMixer(), nullptr);
  // Missing audio must not stop the player with a message box.
  EXPECT_TRUE(GameTestEnvironment::boxes().empty());

  // A manager that cannot start at all is dropped: no intro, and the game
  // goes on.
  TestEngine silent;
  silent.setWindowState(&env.state);
  // The factory returns no output at all, unlike the engine above, whose manager still got a
  // mixer.
  silent.useSoundManager(std::make_unique<TSoundManager>([] { return std::unique_ptr<platform::AudioOutput>(); }));
  EXPECT_TRUE(silent.startWindow(nullptr));
  EXPECT_EQ(silent.getSoundManager(), nullptr);
  // True means that the game goes on, not that a video was shown: without a sound manager the
  // intro is passed over.
  EXPECT_TRUE(silent.playIntroMovie(TFilePath("intro.avi"), true, true));

  // A width of 0 alone makes the start fail, even for the engine that started well above.
  env.state.width = 0;
  EXPECT_FALSE(engine.startWindow(nullptr));
}

// The intro's sound pauses and videos, noted in one list.
class RecordingSoundManager : public TSoundManager {
 public:
  // Holds a reference to the caller's list, which must therefore outlive the manager. The movie
  // below writes into the same list, so pauses and videos appear in their true order.
  explicit RecordingSoundManager(std::vector<std::string>& calls) : mCalls(calls) {}
  void pauseAll() override { mCalls.push_back("pause sounds"); }
  void resumeAll() override { mCalls.push_back("resume sounds"); }

 private:
  std::vector<std::string>& mCalls;
};

// Notes the file, the mode and the full screen flag (1 or 0) and reports success without showing
// anything. A quit is requested before PlayCutScene returns, so the engine finds it set as soon as
// the video is over.
class RecordingMovie : public TMovie {
 public:
  RecordingMovie(std::vector<std::string>& calls, TGameEngine& engine) : mCalls(calls), mEngine(engine) {}
  bool PlayCutScene(const std::string& fileName, int mode, bool fullscreen) override {
    mCalls.push_back("play " + fileName + " " + std::to_string(mode) + " " + std::to_string(fullscreen));
    if (quitWhilePlaying) mEngine.requestQuit();
    return true;
  }
  // The player closes the window while the video plays.
  bool quitWhilePlaying = false;

 private:
  std::vector<std::string>& mCalls;
  TGameEngine& mEngine;
};

TEST_F(GameEngineTest, TheIntroPlaysWithTheSoundsPausedAndAQuitDuringItEndsTheGame) {
  TempFolder folder;
  // The file only has to exist, because RecordingMovie never opens it; the path of missing.avi is
  // never written.
  folder.write("intro.avi", "not decoded here");
  const std::string intro = folder.file("intro.avi");
  const std::string missing = folder.file("missing.avi");
  platform::WindowSpec spec;
  spec.clientWidth = 640;
  spec.clientHeight = 480;
  // The engine needs a window to hand to the movie, and this one shows nothing on the screen. All
  // cases share it through env.state.
  env.state.window = platform::NullWindow::create(
      {[](platform::WindowHandle, uint32_t, platform::WParam, platform::LParam) -> platform::MessageResult { return 0; },
       false},
      spec);
  const struct {
    const char* name;
    std::string file;
    bool play;
    bool fullscreen;
    bool quit;
    bool result;
    std::vector<std::string> calls;
  } cases[] = {
      {"played", intro, true, true, false, true, {"pause sounds", "play " + intro + " 1 1", "resume sounds"}},
      {"in a window", intro, true, false, false, true, {"pause sounds", "play " + intro + " 1 0", "resume sounds"}},
      {"not asked to play", intro, false, true, false, true, {"pause sounds", "resume sounds"}},
      {"no file", "", true, true, false, true, {"pause sounds", "resume sounds"}},
      {"a file that is not there", missing, true, true, false, true, {"pause sounds", "resume sounds"}},
      // The game ends: the sounds stay paused.
      {"quit while it plays", intro, true, true, true, false, {"pause sounds", "play " + intro + " 1 1"}},
  };
  for (const auto& c : cases) {
    // Declared before the engine, which owns the manager and the movie that refer to it, so it is
    // destroyed after them.
    std::vector<std::string> calls;
    TestEngine starting;
    starting.setWindowState(&env.state);
    starting.useSoundManager(std::make_unique<RecordingSoundManager>(calls));
    auto movie = std::make_unique<RecordingMovie>(calls, starting);
    movie->quitWhilePlaying = c.quit;
    // Taken before the move: afterwards the engine owns the movie, and this pointer is the way
    // left to ask it for its window.
    RecordingMovie* played = movie.get();
    starting.useMovie(std::move(movie));
    EXPECT_EQ(starting.playIntroMovie(TFilePath(c.file), c.play, c.fullscreen), c.result) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
    // Checked in every case, so the movie must get the window even when the intro is not played.
    EXPECT_EQ(played->getWindow(), env.state.window) << c.name;
  }
  // The engines of the cases are gone by now. The handle is set to null so that the fixture's
  // teardown does not find a destroyed window in the state.
  platform::destroyWindow(env.state.window);
  env.state.window = nullptr;
}

TEST_F(GameEngineTest, ADeviceThatCannotTakeTheWindowSizeFailsWithItsMessage) {
  // The window size itself is fine here; it is the device that refuses it. Unlike a size of 0 in
  // resize, this must be told to the player, with exactly one message box.
  env.device().setResizeResult(false);
  EXPECT_FALSE(engine.startWindow(nullptr));
  EXPECT_EQ(GameTestEnvironment::boxes(), (std::vector<std::string>{"Error|Could not resize resolution!|1"}));
}

TEST_F(GameEngineTest, FlagsAreTakenOnce) {
  EXPECT_FALSE(engine.takeDropNextClick());
  engine.dropNextClick();
  EXPECT_TRUE(engine.takeDropNextClick());
  // Taking the flag clears it, so one dropNextClick covers one click and not the ones after it.
  EXPECT_FALSE(engine.takeDropNextClick());
  EXPECT_FALSE(engine.isQuitRequested());
  engine.requestQuit();
  EXPECT_TRUE(engine.isQuitRequested());
  // The three volumes start at 100 in an engine that has not been told otherwise.
  EXPECT_EQ(engine.getSoundVolume(), 100);
  EXPECT_EQ(engine.getMusicVolume(), 100);
  EXPECT_EQ(engine.getSpeechVolume(), 100);
}

}  // namespace
