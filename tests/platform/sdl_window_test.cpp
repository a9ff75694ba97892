/*
 * Runs real SDL windows on a display and checks that SDL's events come out as the Windows-style
 * messages the game expects. Input is pushed into SDL's queue under the window's id, pumping turns
 * it into deliveries, and the tests pick these out by message number because the X server mixes in
 * others. Changes that the display server makes in its own time are awaited with pumpUntil, while
 * setClientSize must have delivered its message by the time it returns. Clicks go in as window
 * positions and come out as game pixels.
 */
#include <SDL.h>

#include <thread>

#include "player/platform/sdl_window.h"
#include "tests/platform/display_fixture.h"

using namespace platform;
using window_test::deliveredOf;
using window_test::deliveries;

namespace {
using SdlWindowTest = DisplayTest;

// SDL events name their window by this id. The cast is unchecked, so the handle must belong to an
// SdlWindow.
Uint32 sdlId(WindowHandle w) { return SDL_GetWindowID(static_cast<SdlWindow*>(w)->sdlWindow()); }

// Fills in the state that goes with the type, as SDL does for real input. The helper returns void
// because ASSERT_EQ needs that; a failure leaves only the helper, and the calling test goes on.
void pushButton(Uint32 window, Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = window;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Num Lock counts as on unless the caller says otherwise, so a keypad key stands for its digit by
// default.
void pushKey(Uint32 window, Uint32 type, SDL_Keycode key, bool repeat = false, Uint16 mod = KMOD_NUM) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = window;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// The messages of these numbers among those delivered (the X server adds
// paints and moves of its own).
std::vector<Message> deliveredAmong(std::initializer_list<uint32_t> numbers) {
  // The order of delivery is kept, so a test can compare the result entry by entry. A number
  // listed twice would return its messages twice.
  std::vector<Message> found;
  for (const auto& d : deliveries())
    for (uint32_t n : numbers)
      if (d.message.message == n) found.push_back(d.message);
  return found;
}
}  // namespace

TEST_F(SdlWindowTest, CreationAndResizeDeliverTheSizeBeforeReturning) {
  WindowHandle w = make(640, 480, WindowStyle::Overlapped);
  ASSERT_NE(w, nullptr);
  // At least three, because others may follow from the X server; the order of the first three is
  // fixed.
  ASSERT_GE(deliveries().size(), 3u);
  EXPECT_EQ(deliveries()[0].message.message, kMessageCreate);
  EXPECT_EQ(deliveries()[1].message.message, kMessageSize);
  EXPECT_EQ(deliveries()[1].message.lParam, 640 | (480 << 16));
  EXPECT_EQ(deliveries()[1].clientDuringMessage, (WindowRect{0, 0, 640, 480}));
  EXPECT_EQ(deliveries()[2].message.message, kMessageMove);
  EXPECT_FALSE(w->isVisible());

  w->show();
  EXPECT_TRUE(w->isVisible());
  deliveries().clear();
  w->setClientSize(800, 400);
  // Checked before any pumping, so the message must have come from setClientSize itself.
  ASSERT_EQ(deliveredOf(kMessageSize).size(), 1u);
  EXPECT_EQ(deliveredOf(kMessageSize)[0].lParam, 800 | (400 << 16));
  EXPECT_EQ(w->clientRect(), (WindowRect{0, 0, 800, 400}));
  // SDL's own report of the same resize does not repeat the message.
  window_test::pumpAll();
  EXPECT_EQ(deliveredOf(kMessageSize).size(), 1u);
}

TEST_F(SdlWindowTest, SdlInputEventsBecomeWindowsMessages) {
  WindowHandle w = make(640, 480, WindowStyle::Overlapped);
  ASSERT_NE(w, nullptr);
  const Uint32 id = sdlId(w);
  deliveries().clear();

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = id;
  motion.motion.x = 10;
  motion.motion.y = 20;
  // The buttons held during a motion arrive as flags in wParam, here the right one.
  motion.motion.state = SDL_BUTTON_RMASK;
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  pushButton(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 200);
  pushButton(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 639, 479);
  pushButton(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2);
  pushButton(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 4);
  // Although this press gives no message, the button counts as held from now on: the next left
  // press carries the middle button's flag as well.
  pushButton(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 6);  // the game has no use for it
  pushButton(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 7, 8, 2);  // the class wants no double clicks
  pushKey(id, SDL_KEYDOWN, SDLK_ESCAPE);
  pushKey(id, SDL_KEYDOWN, SDLK_ESCAPE, true);
  pushKey(id, SDL_KEYUP, SDLK_ESCAPE);
  pushKey(id, SDL_KEYUP, SDLK_KP_8, false, KMOD_NONE);
  pushKey(id, SDL_KEYUP, SDLK_VOLUMEUP);  // no virtual key: dropped
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = id;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  window_test::pumpAll();

  struct Expected {
    uint32_t message;
    WParam wParam;
    uint32_t lParam;
  };
  // For keys, lParam holds a repeat count of 1, with 0x40000000 added when the key was already
  // down and 0x80000000 when it is released. Escape pressed, repeated and released thus gives
  // 0x00000001, 0x40000001 and 0xC0000001. A button's release no longer carries its own flag,
  // hence the 0 in wParam.
  const Expected expected[] = {
      {kMessageMouseMove, kMouseRightButton, 10 | (20 << 16)},
      {kMessageLeftButtonDown, kMouseLeftButton, 300 | (200 << 16)},
      {kMessageLeftButtonUp, 0, 639 | (479 << 16)},
      {kMessageRightButtonDown, kMouseRightButton, 1 | (2 << 16)},
      {kMessageRightButtonUp, 0, 3 | (4 << 16)},
      {kMessageLeftButtonDown, kMouseLeftButton | kMouseMiddleButton, 7 | (8 << 16)},
      {kMessageKeyDown, 0x1B, 0x00000001u},
      {kMessageKeyDown, 0x1B, 0x40000001u},
      {kMessageKeyUp, 0x1B, 0xC0000001u},
      {kMessageKeyUp, 0x26, 0xC0000001u},  // keypad 8 without Num Lock is Up
      {kMessageClose, 0, 0},
  };
  // The double-click number is in the list although none is expected, so that one sent by mistake
  // would show up in the comparison.
  const std::vector<Message> got =
      deliveredAmong({kMessageMouseMove, kMessageLeftButtonDown, kMessageLeftButtonUp, kMessageLeftButtonDoubleClick,
                      kMessageRightButtonDown, kMessageRightButtonUp, kMessageKeyDown, kMessageKeyUp, kMessageClose});
  // Must stop the test on a mismatch, since the loop indexes both lists by the same number.
  ASSERT_EQ(got.size(), std::size(expected));
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].window, w);
    EXPECT_EQ(got[i].message, expected[i].message);
    EXPECT_EQ(got[i].wParam, expected[i].wParam);
    EXPECT_EQ(static_cast<uint32_t>(got[i].lParam), expected[i].lParam);
  }
}

TEST_F(SdlWindowTest, DoubleClicksOnlyForAClassThatAsksForThem) {
  // The last argument asks for double clicks.
  WindowHandle w = make(320, 200, WindowStyle::Overlapped, true);
  ASSERT_NE(w, nullptr);
  deliveries().clear();
  pushButton(sdlId(w), SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6, 2);
  pushButton(sdlId(w), SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6, 2);
  // A third quick click counts as a plain press again, which is the one left-button-down expected
  // below.
  pushButton(sdlId(w), SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6, 3);
  window_test::pumpAll();
  EXPECT_EQ(deliveredOf(kMessageLeftButtonDoubleClick).size(), 1u);
  EXPECT_EQ(deliveredOf(kMessageRightButtonDoubleClick).size(), 1u);
  EXPECT_EQ(deliveredOf(kMessageLeftButtonDown).size(), 1u);
}

TEST_F(SdlWindowTest, PostFromAnotherThreadWakesThePumpWaitingOnSdl) {
  WindowHandle w = make(320, 200, WindowStyle::Overlapped);
  ASSERT_NE(w, nullptr);
  // Clears away what creation left behind, so that the pump below is likely to be waiting when the
  // post comes.
  window_test::pumpAll();
  std::thread poster([w] { postMessage(w, kMessageSoundEvent, 0, 77); });
  Message m;
  int result = 0;
  // The X server may still report things of its own first.
  do result = getMessage(m);
  while (result == 1 && m.message != kMessageSoundEvent);
  poster.join();
  ASSERT_EQ(result, 1);
  EXPECT_EQ(m.window, w);
  EXPECT_EQ(m.lParam, 77);

  postQuitMessage(0);
  // Reads past whatever else is still queued, since quit is handed out last; its result of 0 ends
  // the loop.
  do result = getMessage(m);
  while (result == 1);
  EXPECT_EQ(result, 0);
}

TEST_F(SdlWindowTest, DisplayModeIsTheDesktops) {
  DisplayMode mode;
  ASSERT_TRUE(currentDisplayMode(mode));
  SDL_DisplayMode desktop{};
  // Asked of the first display, the same one for which the mode is compared.
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  EXPECT_EQ(mode.width, desktop.w);
  EXPECT_EQ(mode.height, desktop.h);
  EXPECT_GT(mode.width, 0);
}

TEST_F(SdlWindowTest, FullscreenCoversTheDesktopAndMapsClicksToGamePixels) {
  DisplayMode desktop;
  ASSERT_TRUE(currentDisplayMode(desktop));
  WindowHandle w = make(640, 480, WindowStyle::Popup);
  ASSERT_NE(w, nullptr);
  w->show();
  ASSERT_TRUE(w->enterFullscreen(640, 480));
  window_test::pumpAll();
  EXPECT_EQ(w->clientRect(), (WindowRect{0, 0, 640, 480}));
  // Worked out from the actual desktop, so the test holds on a display of any size.
  const Viewport expected = letterbox(desktop.width, desktop.height, 640, 480);
  EXPECT_EQ(w->presentViewport(), expected);

  deliveries().clear();
  // The last column of the picture and the last row of the desktop. If the bars lie above and
  // below, that row is on a bar and is clamped, so 639,479 is right for either shape.
  pushButton(sdlId(w), SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, expected.x + expected.width - 1, desktop.height - 1);
  pushButton(sdlId(w), SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 0);
  window_test::pumpAll();
  ASSERT_EQ(deliveredOf(kMessageLeftButtonDown).size(), 1u);
  EXPECT_EQ(deliveredOf(kMessageLeftButtonDown)[0].lParam, 639 | (479 << 16));
  EXPECT_EQ(deliveredOf(kMessageLeftButtonUp)[0].lParam, 0);
  EXPECT_TRUE(deliveredOf(kMessageSize).empty());  // the game's size stays

  restoreDesktop();
  EXPECT_FALSE(w->isFullscreen());
}

// A resize the program did not ask for (the user, a maximise, a tiling
// window manager) scales the picture into the window and leaves the game
// its size.
TEST_F(SdlWindowTest, AWindowResizedByTheUserLetterboxesTheGameAndMapsClicksToIt) {
  WindowHandle w = make(640, 480, WindowStyle::Overlapped);
  ASSERT_NE(w, nullptr);
  w->show();
  SDL_Window* sdl = static_cast<SdlWindow*>(w)->sdlWindow();
  struct Case {
    int width, height;
    Viewport picture;
    int clickX, clickY, gameX, gameY;
  };
  // In the first case the scale is 2, and 1041 and 501 are halved and rounded down to 520 and 250.
  // In the second the picture keeps its size behind a bar of (1000 - 640) / 2 = 180, so 700
  // becomes 520.
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}, 1041, 501, 520, 250},
      {1000, 480, {180, 0, 640, 480}, 700, 250, 520, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    deliveries().clear();
    // Goes to SDL directly, as setClientSize would count as a resize by the program and give the
    // game a new size.
    SDL_SetWindowSize(sdl, c.width, c.height);
    // The window system may apply the size later, and the viewport is right only once the drawable
    // has it. The comparison assumes one pixel per window coordinate.
    ASSERT_TRUE(window_test::pumpUntil([&] {
      int width = 0;
      int height = 0;
      SDL_GL_GetDrawableSize(sdl, &width, &height);
      return width == c.width && height == c.height;
    }));
    EXPECT_EQ(w->clientRect(), (WindowRect{0, 0, 640, 480}));
    EXPECT_EQ(w->presentViewport(), c.picture);
    pushButton(sdlId(w), SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.clickX, c.clickY);
    pushButton(sdlId(w), SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.width - 1, 0);
    window_test::pumpAll();
    ASSERT_EQ(deliveredOf(kMessageLeftButtonDown).size(), 1u);
    EXPECT_EQ(deliveredOf(kMessageLeftButtonDown)[0].lParam, packWords(c.gameX, c.gameY));
    // The top right corner lies on the picture's edge in the first case and on the right bar in
    // the second; both give column 639.
    EXPECT_EQ(deliveredOf(kMessageLeftButtonUp)[0].lParam, packWords(639, 0));
    EXPECT_TRUE(deliveredOf(kMessageSize).empty());
  }
}

TEST_F(SdlWindowTest, AHiddenWindowIsNotOnScreenAndWaitingEndsWithItsMessages) {
  WindowHandle w = make(320, 200, WindowStyle::Overlapped);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isOnScreen());
  w->show();
  EXPECT_TRUE(w->isOnScreen());
  SDL_HideWindow(static_cast<SdlWindow*>(w)->sdlWindow());
  // Nothing is pumped after hiding, so the answer must be right at once, before any message about
  // it is handled.
  EXPECT_FALSE(w->isOnScreen());
  // Messages caused by showing and hiding would otherwise end the wait below before the post does.
  window_test::pumpAll();
  std::thread poster([w] { postMessage(w, kMessageSoundEvent, 0, 9); });
  // Generous: the post ends the wait long before.
  EXPECT_TRUE(waitMessage(60000));
  poster.join();
  // Waiting leaves the message in the queue, so it takes this pump to deliver it.
  window_test::pumpAll();
  EXPECT_EQ(deliveredOf(kMessageSoundEvent).size(), 1u);
  w->show();
  EXPECT_TRUE(w->isOnScreen());
}

// Without a compositor the X server tells a window that others cover it
// completely; drawing it would show nothing.
TEST_F(SdlWindowTest, AWindowCoveredByAnotherIsNotOnScreenUntilUncovered) {
  WindowHandle w = make(320, 200, WindowStyle::Overlapped);
  ASSERT_NE(w, nullptr);
  w->show();
  // The window must first be seen uncovered, or the change awaited below could not be put down to
  // the cover.
  ASSERT_TRUE(window_test::pumpUntil([w] { return w->isOnScreen(); }));
  // Opened later, so above it, and larger on every side.
  WindowHandle cover = make(400, 300, WindowStyle::Popup);
  ASSERT_NE(cover, nullptr);
  cover->show();
  // The report of being covered comes from the X server some time later, so it has to be pumped
  // for.
  EXPECT_TRUE(window_test::pumpUntil([w] { return !w->isOnScreen(); }));
  // Being covered changes only isOnScreen; the window still counts as shown.
  EXPECT_TRUE(w->isVisible());
  SDL_HideWindow(static_cast<SdlWindow*>(cover)->sdlWindow());
  EXPECT_TRUE(window_test::pumpUntil([w] { return w->isOnScreen(); }));
}
