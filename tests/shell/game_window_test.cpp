// The window procedure and the main loop's input handling, driven with a
// hand-moved clock; and the game window on the real display.
#include "player/shell/game_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "player/game/game_controller.h"
#include "player/graphics/graphics.h"
#include "player/media/movie.h"
#include "player/platform/clock.h"
#include "player/platform/display.h"
#include "player/platform/message_queue.h"
#include "player/platform/null_window.h"
#include "player/platform/question_box.h"
#include "player/platform/sdl_window.h"
#include "player/shell/game_icon.h"
#include "player/shell/player_main.h"
#include "player/shell/window_state.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/shell/x11_property.h"
#include "tests/support/recording_graphics.h"

using namespace platform;

namespace {

// The clock stands still until a test moves it, so holds and double clicks are timed to the exact
// millisecond.
uint32_t gNow = 50000;
uint32_t fakeClock() { return gNow; }

// A movie that writes down the messages the window procedure hands it.
class RecordingMovie : public TMovie {
 public:
  // Messages are kept in order of arrival. The virtual key is kept for key-down and key-up alone,
  // as their wParam carries it; mouse messages leave the key list as it is.
  platform::MessageResult MovieWndProc(WindowHandle, uint32_t message, WParam wParam, LParam) override {
    messages.push_back(message);
    if (message == kMessageKeyDown || message == kMessageKeyUp) keys.push_back(static_cast<int>(wParam));
    return 0;
  }
  std::vector<uint32_t> messages;
  std::vector<int> keys;
};

std::vector<int> gWaits;
// Notes the timeout it is handed and returns at once, so a test can check both how often the loop
// waits and for how long.
bool recordWait(int timeoutMilliseconds) {
  gWaits.push_back(timeoutMilliseconds);
  return false;
}

// A game that writes down the input the engine hands it.
class InputRecordingGame : public TGameController {
 public:
  // The movie belongs to the controller's own pointer, so the reference returned is good just as
  // long as the controller keeps this movie.
  RecordingMovie& recordMovie() {
    mMovie = std::make_unique<RecordingMovie>();
    return static_cast<RecordingMovie&>(*mMovie);
  }

  void onMouseDown(int x, int y, int button) override { note("down", x, y, button); }
  void onMouseClick(int x, int y, int kind) override { note("click", x, y, kind); }
  void onMouseHold(int x, int y) override { note("hold", x, y, -1); }
  void onKeyUp(int key) override { keys.push_back(key); }

  std::vector<std::string> input;
  std::vector<int> keys;

 private:
  // A negative argument is left out of the text: a hold passes -1 and reads "hold 100,50", while a
  // click of kind 4 reads "click 100,50 4".
  void note(const char* what, int x, int y, int argument) {
    std::string text = std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
    if (argument >= 0) text += " " + std::to_string(argument);
    input.push_back(text);
  }
};

// Runs the window procedure and the main loop against a recording device and a recording game. The
// code under test reaches these through globals, so SetUp resets the shared state before pointing
// it at the fixture's objects, and TearDown undoes this so that nothing leaks into the next test.
class WindowProcedureTest : public testing::Test {
 protected:
  void SetUp() override {
    gNow = 50000;
    setClockSource(fakeClock);
    resetWindowStateForTests();
    resetPlayerMainForTests();
    resetWindowProcedureForTests();
    resetMessageQueueForTests();
    // The tests' sums rest on this value: 499 ms after a press there is no hold yet, and at 500 ms
    // there is.
    gHoldTime = 500;
    gWindowState.width = 640;
    gWindowState.height = 480;
    gGraphicsDevice = device.get();
    game = std::make_unique<InputRecordingGame>();
    game->setWindowState(&gWindowState);
    gGameController = game.get();
  }
  void TearDown() override {
    gMoviePlaying = 0;
    setMessageWaitHook(nullptr);
    // The global does not own the game, so it is cleared before the fixture's pointer destroys the
    // object.
    gGameController = nullptr;
    game.reset();
    if (window) destroyWindow(window);
    resetMessageQueueForTests();
    device.reset();
    resetGraphicsDevicesForTests();
    resetWindowStateForTests();
    resetPlayerMainForTests();
    setClockSource(nullptr);
  }

  // The pending event after the message (0 when it set none).
  int send(uint32_t message, int x = 100, int y = 50) {
    // Cleared first, so that the result is what this one message set and not a leftover of the
    // message before. The procedure is called directly, with a null window in the tests that
    // create none.
    gWindowState.pendingMouseEvent = 0;
    mainWndProc(window, message, 0, packWords(x, y));
    return gWindowState.pendingMouseEvent;
  }
  // Returns the events of the press and the release, such as {3, 4} for a short single click. The
  // clock stays moved on by the time held, which counts in the callers' sums: a step of 290 ms and
  // a press of 10 ms put two releases 300 ms apart.
  std::vector<int> click(int heldFor = 10) {
    std::vector<int> events{send(kMessageLeftButtonDown)};
    gNow += static_cast<uint32_t>(heldFor);
    events.push_back(send(kMessageLeftButtonUp));
    return events;
  }

  std::unique_ptr<TRecordingGraphics> device = std::make_unique<TRecordingGraphics>();
  std::unique_ptr<InputRecordingGame> game;
  WindowHandle window = nullptr;
};

TEST_F(WindowProcedureTest, ShortReleasesWithin450MillisecondsAreDoubleClicks) {
  send(kMessageMouseMove);  // the window's first message starts the timing
  gNow += 600;
  EXPECT_EQ(click(), (std::vector<int>{3, 4}));
  gNow += 290;  // 300 ms after the first release
  EXPECT_EQ(click(), (std::vector<int>{3, 2}));
  // A double click restarts the timing as well. This release comes 600 ms after the first one but
  // 300 ms after the second, and still counts as double.
  gNow += 290;
  EXPECT_EQ(click(), (std::vector<int>{3, 2}));
  // With the 10 ms press this makes 470 ms since the last release, over the limit of 450, so the
  // click is single again.
  gNow += 460;
  EXPECT_EQ(click(), (std::vector<int>{3, 4}));
}

// Event 5 is the release that ends a hold. Had it restarted the timing, the short release 10 ms
// after it would give 2 instead of 4.
TEST_F(WindowProcedureTest, AReleaseAfterTheHoldTimeNeitherCountsNorRestartsTheDoubleClickTiming) {
  send(kMessageMouseMove);
  gNow += 600;
  EXPECT_EQ(click(), (std::vector<int>{3, 4}));
  gNow += 100;
  EXPECT_EQ(click(500), (std::vector<int>{3, 5}));  // held for exactly the hold time
  EXPECT_EQ(gLeftButtonDown, 0);
  // The hold took 610 ms since the last short release: no double click.
  EXPECT_EQ(click(), (std::vector<int>{3, 4}));
}

// The right button's messages carry 300,400, yet the position stays where the last move or
// left-button message put it. The left double-click message gives event 2 by itself, without a
// press and release to time, and does move the position, to 31,41.
TEST_F(WindowProcedureTest, RightButtonsSetTheirEventsWithoutMovingTheMouse) {
  send(kMessageMouseMove, 30, 40);
  EXPECT_EQ(send(kMessageRightButtonDown, 300, 400), 8);
  EXPECT_EQ(send(kMessageRightButtonUp, 300, 400), 9);
  EXPECT_EQ(send(kMessageRightButtonDoubleClick, 300, 400), 7);
  EXPECT_EQ(send(kMessageLeftButtonDoubleClick, 31, 41), 2);
  EXPECT_EQ(gWindowState.mouseX, 31);
  EXPECT_EQ(gWindowState.mouseY, 41);
  EXPECT_EQ(send(kMessageRightButtonDown, 300, 400), 8);
  EXPECT_EQ(gWindowState.mouseX, 31);
}

// Half of 639 is 319.5 and half of 399 is 199.5; both lose the fraction instead of being rounded
// up. The press shows that button messages are scaled like moves: 600,300 becomes 300,150.
TEST_F(WindowProcedureTest, MousePositionsAreScaledAndTruncated) {
  gWindowState.mouseScale = 0.5f;
  send(kMessageMouseMove, 639, 399);
  EXPECT_EQ(gWindowState.mouseX, 319);
  EXPECT_EQ(gWindowState.mouseY, 199);
  send(kMessageLeftButtonDown, 600, 300);
  EXPECT_EQ(gWindowState.mouseX, 300);
  EXPECT_EQ(gWindowState.mouseY, 150);
}

TEST_F(WindowProcedureTest, CloseAndDestroyQuitAndLaterSizesNoLongerResizeTheDevice) {
  // Creating the window already reports its size to the procedure, so a resize is recorded before
  // the test changes the size itself.
  window = NullWindow::create({mainWndProc, false}, {"Quillarden Game Player", 0, 0, 640, 480, WindowStyle::Overlapped});
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(device->callsNamed("resize").back().text, "resize 640x480");
  static_cast<NullWindow*>(window)->setClientSize(800, 600);
  EXPECT_EQ(device->callsNamed("resize").back().text, "resize 800x600");
  EXPECT_EQ(gWindowState.width, 800);
  mainWndProc(window, kMessageClose, 0, 0);
  EXPECT_EQ(gQuit, 1);
  // Earlier resizes are forgotten here, so the count below covers just the size change that
  // follows the close.
  device->clearCalls();
  static_cast<NullWindow*>(window)->setClientSize(700, 500);
  EXPECT_EQ(device->countOf("resize"), 0);
  // The close has set the flag already; it is cleared by hand to show that the destroy message
  // sets it too.
  gQuit = 0;
  mainWndProc(window, kMessageDestroy, 0, 0);
  EXPECT_EQ(gQuit, 1);
  // Key-ups carry the virtual key to the game.
  mainWndProc(window, kMessageKeyUp, 0x1B, 0);
  EXPECT_EQ(game->keys, std::vector<int>{0x1B});
}

TEST_F(WindowProcedureTest, TheLoopRaisesOneHoldPerPressAndTheReleaseAfterIt) {
  window = NullWindow::create({mainWndProc, false}, {"Quillarden Game Player", 0, 0, 640, 480, WindowStyle::Overlapped});
  static_cast<NullWindow*>(window)->injectMouse(kMessageLeftButtonDown, 100, 50);
  ASSERT_TRUE(runMainLoopPass());  // dispatches nothing yet: the press is still queued
  ASSERT_TRUE(runMainLoopPass());
  EXPECT_EQ(game->input, std::vector<std::string>{"down 100,50 0"});
  // One millisecond short of the hold time, counted from the press, so the press is still all that
  // the game has heard.
  gNow += 499;
  ASSERT_TRUE(runMainLoopPass());
  EXPECT_EQ(game->input.size(), 1u);
  gNow += 1;
  ASSERT_TRUE(runMainLoopPass());
  // This further pass at the same clock time must not raise a second hold for the same press.
  ASSERT_TRUE(runMainLoopPass());
  EXPECT_EQ(game->input, (std::vector<std::string>{"down 100,50 0", "hold 100,50"}));
  static_cast<NullWindow*>(window)->injectMouse(kMessageLeftButtonUp, 100, 50);
  ASSERT_TRUE(runMainLoopPass());
  ASSERT_TRUE(runMainLoopPass());
  // The release after a hold arrives as a click of kind 4, where a short single click arrives as
  // kind 0.
  EXPECT_EQ(game->input, (std::vector<std::string>{"down 100,50 0", "hold 100,50", "click 100,50 4"}));
}

// There is room for just one pending mouse event. When both messages are handled before the loop
// hands the event on, the release overwrites the press and the game never hears of the press.
TEST_F(WindowProcedureTest, APressAndReleaseWithinOnePassLeaveOnlyTheRelease) {
  window = NullWindow::create({mainWndProc, false}, {"Quillarden Game Player", 0, 0, 640, 480, WindowStyle::Overlapped});
  auto* null = static_cast<NullWindow*>(window);
  gNow += 600;  // long after the window's first message: no double click
  null->injectMouse(kMessageLeftButtonDown, 10, 20);
  null->injectMouse(kMessageLeftButtonUp, 10, 20);
  ASSERT_TRUE(runMainLoopPass());
  ASSERT_TRUE(runMainLoopPass());
  EXPECT_EQ(game->input, std::vector<std::string>{"click 10,20 0"});

  // After a screen change the next pending event is dropped, whatever it is.
  game->input.clear();
  null->injectMouse(kMessageRightButtonDown, 10, 20);
  ASSERT_TRUE(runMainLoopPass());
  // Called between the two passes, so it catches the right-button press on its way from the queue
  // to the game.
  game->dropNextClick();
  ASSERT_TRUE(runMainLoopPass());
  EXPECT_TRUE(game->input.empty());
  // A quit message in the queue does not end the loop.
  postQuitMessage(0);
  ASSERT_TRUE(runMainLoopPass());
  EXPECT_EQ(gQuit, 0);
  // Unlike the quit message, the game's own request sets the quit flag in the next pass, which
  // itself still returns true.
  game->requestQuit();
  ASSERT_TRUE(runMainLoopPass());
  EXPECT_EQ(gQuit, 1);
}

// The playing flag decides where input goes, not the presence of a movie: the movie stays with the
// game throughout, and clearing the flag alone gives the left button and the keys back. A result
// of 0 from a left-button message means that the game has no event pending.
TEST_F(WindowProcedureTest, WhileAVideoPlaysLeftButtonsAndKeysGoToItAndRightButtonsToTheGame) {
  RecordingMovie& movie = game->recordMovie();
  send(kMessageMouseMove, 30, 40);
  gMoviePlaying = 1;
  EXPECT_EQ(send(kMessageLeftButtonDown, 300, 200), 0);
  EXPECT_EQ(gLeftButtonDown, 0);
  EXPECT_EQ(send(kMessageLeftButtonUp, 300, 200), 0);
  EXPECT_EQ(send(kMessageLeftButtonDoubleClick, 300, 200), 0);
  // The game's mouse stays where it was.
  EXPECT_EQ(gWindowState.mouseX, 30);
  EXPECT_EQ(gWindowState.mouseY, 40);
  mainWndProc(window, kMessageKeyDown, 0x1B, 1);
  mainWndProc(window, kMessageKeyUp, 0x1B, 1 | kKeyWasDown | kKeyReleased);
  EXPECT_TRUE(game->keys.empty());
  EXPECT_EQ(movie.keys, (std::vector<int>{0x1B, 0x1B}));
  EXPECT_EQ(send(kMessageRightButtonDown, 300, 200), 8);
  EXPECT_EQ(send(kMessageRightButtonUp, 300, 200), 9);
  // The two right-button messages are missing from this list because they went to the game alone,
  // as their events 8 and 9 show.
  EXPECT_EQ(movie.messages, (std::vector<uint32_t>{kMessageLeftButtonDown, kMessageLeftButtonUp,
                                                   kMessageLeftButtonDoubleClick, kMessageKeyDown, kMessageKeyUp}));

  // Once it has ended, the game has them again.
  gMoviePlaying = 0;
  movie.messages.clear();
  EXPECT_EQ(send(kMessageLeftButtonDown, 300, 200), 3);
  EXPECT_EQ(gWindowState.mouseX, 300);
  mainWndProc(window, kMessageKeyDown, 0x1B, 1);
  mainWndProc(window, kMessageKeyUp, 0x1B, 1 | kKeyWasDown | kKeyReleased);
  EXPECT_EQ(game->keys, std::vector<int>{0x1B});
  EXPECT_TRUE(movie.messages.empty());
}

TEST_F(WindowProcedureTest, AWindowOffScreenWaitsForMessagesInsteadOfDrawing) {
  window = NullWindow::create({mainWndProc, false}, {"Quillarden Game Player", 0, 0, 640, 480, WindowStyle::Overlapped});
  auto* null = static_cast<NullWindow*>(window);
  // The loop has to find the window through the shared state to see whether it is on screen.
  gWindowState.window = window;
  gWaits.clear();
  setMessageWaitHook(recordWait);
  null->show();
  ASSERT_TRUE(runMainLoopPass());
  EXPECT_EQ(device->countOf("endScene"), 1);
  EXPECT_TRUE(gWaits.empty());

  // Minimised: no frame, a wait each pass, and the messages still come.
  null->setMinimized(true);
  device->clearCalls();
  // A move is queued while the window is minimised; the position checked further down proves that
  // waiting passes still dispatch messages.
  null->injectMouse(kMessageMouseMove, 30, 40);
  ASSERT_TRUE(runMainLoopPass());
  ASSERT_TRUE(runMainLoopPass());
  EXPECT_EQ(device->countOf("beginScene"), 0);
  EXPECT_EQ(device->countOf("endScene"), 0);
  ASSERT_EQ(gWaits.size(), 2u);
  // Never longer than a frame of a 50 Hz display: the game's timers and
  // scripts go on at their pace.
  for (int wait : gWaits) {
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 20);
  }
  EXPECT_EQ(gWindowState.mouseX, 30);
  EXPECT_EQ(gWindowState.mouseY, 40);

  // Shown again: drawing goes on.
  null->setMinimized(false);
  gWaits.clear();
  ASSERT_TRUE(runMainLoopPass());
  EXPECT_EQ(device->countOf("endScene"), 1);
  EXPECT_TRUE(gWaits.empty());
  // Cleared here because TearDown destroys this same window through the fixture's own member.
  gWindowState.window = nullptr;
}

// The game window on Xvfb's display.
class GameWindowTest : public WindowProcedureTest {
 protected:
  // The base part runs even when there is no display, since TearDown follows a skipped or failed
  // SetUp too and undoes it. The environment variable turns the skip into a failure, so a run that
  // must have a display cannot pass without one.
  void SetUp() override {
    WindowProcedureTest::SetUp();
    if (!startVideo()) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
  }
  void TearDown() override {
    keepMesaDriverLoaded();
    if (gWindowState.window) {
      // The window made by createGameWindow is held by the shared state. Moving it to the
      // fixture's member lets the base class destroy it, once, and before the video system is
      // stopped.
      window = gWindowState.window;
      gWindowState.window = nullptr;
    }
    WindowProcedureTest::TearDown();
    stopVideo();
  }
  // Empties the queue, which brings the events pushed into SDL to the window procedure.
  void pump() {
    Message message;
    while (peekMessage(message, true)) dispatchMessage(message);
  }
};

TEST_F(GameWindowTest, AWindowed320GameIsShownDoubledWithHalvedMousePositions) {
  gWindowState.width = 320;
  gWindowState.height = 200;
  gWindowState.fullscreen = 0;
  ASSERT_TRUE(createGameWindow(gWindowState, nullptr));
  ASSERT_NE(gWindowState.window, nullptr);
  EXPECT_EQ(gWindowState.window->clientRect(), (WindowRect{0, 0, 320, 200}));
  showSmallGameDoubled();
  EXPECT_EQ(gWindowState.window->clientRect(), (WindowRect{0, 0, 640, 400}));
  EXPECT_EQ(device->callsNamed("resize").back().text, "resize 640x400");
  // Just the window and the device grow. The game keeps its own 320x200 coordinates, so a mouse
  // position in the window has to be halved to fit them.
  EXPECT_EQ(gWindowState.width, 320);
  EXPECT_EQ(gWindowState.height, 200);
  EXPECT_FLOAT_EQ(gWindowState.mouseScale, 0.5f);

  // Pushed into SDL's own queue instead of being sent to the procedure, so the translation of
  // SDL's event is tested along with the scaling: 600,300 in the window is 300,150 in the game.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(static_cast<SdlWindow*>(gWindowState.window)->sdlWindow());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = 600;
  e.button.y = 300;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  pump();
  EXPECT_EQ(gWindowState.mouseX, 300);
  EXPECT_EQ(gWindowState.mouseY, 150);
  EXPECT_EQ(gWindowState.pendingMouseEvent, 3);
}

TEST_F(GameWindowTest, KeysReachTheGameAsVirtualKeys) {
  gWindowState.fullscreen = 0;
  ASSERT_TRUE(createGameWindow(gWindowState, nullptr));
  const Uint32 id = SDL_GetWindowID(static_cast<SdlWindow*>(gWindowState.window)->sdlWindow());
  // SDL's keycodes differ from virtual keys for some of these: SDLK_a is the lower-case letter,
  // but the game must get 'A', and F1 must arrive as 0x70. Escape, space and the digit keep their
  // values.
  for (SDL_Keycode key : {SDLK_a, SDLK_F1, SDLK_ESCAPE, SDLK_SPACE, SDLK_5}) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = id;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  pump();
  EXPECT_EQ(game->keys, (std::vector<int>{'A', 0x70, 0x1B, 0x20, '5'}));
}

// The icon as the window manager reads it: _NET_WM_ICON holds width,
// height and the pixels as 0xAARRGGBB, one to a long.
TEST_F(GameWindowTest, TheWindowCarriesThePlayersOwnIcon) {
  gWindowState.fullscreen = 0;
  ASSERT_TRUE(createGameWindow(gWindowState, nullptr));
  const std::vector<unsigned long> values =
      cardinalWindowProperty(static_cast<SdlWindow*>(gWindowState.window)->sdlWindow(), "_NET_WM_ICON");
  const platform::WindowIcon& icon = gameWindowIcon();
  ASSERT_EQ(values.size(), 2 + icon.pixels.size());
  EXPECT_EQ(values[0], static_cast<unsigned long>(icon.width));
  EXPECT_EQ(values[1], static_cast<unsigned long>(icon.height));
  EXPECT_GE(icon.width, 32);
  // The X library hands out 32-bit property items as longs, which have 64 bits on many systems, so
  // just the low half is compared.
  for (size_t i = 0; i < icon.pixels.size(); ++i) ASSERT_EQ(values[2 + i] & 0xFFFFFFFFu, icon.pixels[i]) << i;
  // A picture of its own: clear corners, an opaque middle of several colours.
  EXPECT_EQ(icon.pixels[0] >> 24, 0u);
  size_t opaque = 0;
  std::vector<uint32_t> colours;
  for (uint32_t p : icon.pixels) {
    // Pixels that are partly or wholly clear count neither as opaque nor towards the colours, so
    // soft edges cannot make a plain icon look colourful.
    if ((p >> 24) != 0xFF) continue;
    ++opaque;
    if (std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
  }
  EXPECT_GT(opaque, icon.pixels.size() / 2);
  EXPECT_GT(colours.size(), 3u);
}

TEST_F(GameWindowTest, ADisplaySmallerThanTheGameAsksWhetherToGoOn) {
  DisplayMode mode;
  ASSERT_TRUE(currentDisplayMode(mode));
  // Static, so that the lambda can reach it without a capture; it is emptied first because it
  // outlives a single run of the test.
  static std::vector<std::string> questions;
  questions.clear();
  setQuestionBoxHook([](const std::string& title, const std::string& text) {
    questions.push_back(title + "|" + text);
    return QuestionAnswer::No;
  });
  // One pixel wider than the display is already a conflict. The answer No then makes the creation
  // fail and leaves no window behind.
  gWindowState.width = mode.width + 1;
  gWindowState.height = 480;
  gWindowState.fullscreen = 0;
  EXPECT_FALSE(createGameWindow(gWindowState, nullptr));
  setQuestionBoxHook(nullptr);
  EXPECT_EQ(gWindowState.window, nullptr);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Quillarden - Warning|Resolution conflict!\nTo play the game you need to increase your "
                          "resolution from " + std::to_string(mode.width) + "x" + std::to_string(mode.height) +
                              " to at least " + std::to_string(mode.width + 1) +
                              "x480. Do you want to continue anyway?");
}

}  // namespace
