/*
 * Drives a window whose desktop, pixel density and input are set by hand, and reads back what its
 * procedure received. Creation, resizing by the program and destruction reach the procedure before
 * the call returns, while injected input waits in a queue shared by all windows until a pump
 * dispatches it. The recording procedure notes each message with the client size at that moment. A
 * test that counts deliveries after make first clears this record, which otherwise still holds the
 * messages of creation.
 */
#include "player/platform/null_window.h"

#include <gtest/gtest.h>

#include <thread>

#include "player/platform/message_queue.h"
#include "tests/platform/window_test_support.h"

using namespace platform;
using window_test::deliveries;
using window_test::recordingProcedure;

namespace {
// The message queue and the record of deliveries outlive a test, so leftovers of one would be
// counted in the next. Both are therefore emptied in SetUp.
class NullWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    resetMessageQueueForTests();
    deliveries().clear();
  }
  void TearDown() override {
    // A test that destroys its window itself must set window_ to null, or the window would be
    // destroyed a second time here.
    if (window_) destroyWindow(window_);
    resetMessageQueueForTests();
  }
  // Remembers the latest window only. A test that needs a second one creates and destroys it
  // itself, or the first would be left behind at TearDown.
  NullWindow* make(int width, int height, WindowStyle style, int x = 0, int y = 0) {
    window_ = NullWindow::create({recordingProcedure, false}, {"Quillarden Game Player", x, y, width, height, style});
    return window_;
  }
  NullWindow* window_ = nullptr;
};
}  // namespace

TEST_F(NullWindowTest, CreationDeliversCreateSizeAndMoveBeforeItReturns) {
  NullWindow* w = make(640, 480, WindowStyle::Popup, 10, 20);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(deliveries().size(), 3u);
  EXPECT_EQ(deliveries()[0].message.message, kMessageCreate);
  EXPECT_EQ(deliveries()[1].message.message, kMessageSize);
  // Sizes and positions travel as two 16-bit halves, the width or x in the low one and the height
  // or y in the high one.
  EXPECT_EQ(deliveries()[1].message.lParam, 640 | (480 << 16));
  // The procedure can already ask the window for its size.
  EXPECT_EQ(deliveries()[1].clientDuringMessage, (WindowRect{0, 0, 640, 480}));
  EXPECT_EQ(deliveries()[2].message.message, kMessageMove);
  EXPECT_EQ(deliveries()[2].message.lParam, 10 | (20 << 16));
  for (const auto& d : deliveries()) EXPECT_EQ(d.message.window, w);
  EXPECT_EQ(w->delivered().size(), 3u);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(NullWindowTest, FittingTheOuterSizeMakesTheClientAreaTheGameSize) {
  NullWindow* w = make(320, 200, WindowStyle::Overlapped, 100, 50);
  const FrameBorders f = NullWindow::kOverlappedFrame;
  // The position and size given at creation are those of the client area, and the frame is added
  // around it: the right edge is 100 + 320 = 420 plus the border.
  EXPECT_EQ(w->windowRect(), (WindowRect{100 - f.left, 50 - f.top, 420 + f.right, 250 + f.bottom}));
  deliveries().clear();
  // What the shell's fit does: outer size less the difference between the
  // client and the wanted size.
  const WindowRect outer = w->windowRect();
  const WindowRect client = w->clientRect();
  // The client area starts at 320x200, so this adds 320 to the outer width and 200 to the outer
  // height, whatever the borders measure.
  w->setWindowSize(outer.width() - (client.width() - 640), outer.height() - (client.height() - 400));
  ASSERT_EQ(deliveries().size(), 1u);
  EXPECT_EQ(deliveries()[0].message.message, kMessageSize);
  EXPECT_EQ(lowWord(deliveries()[0].message.lParam), 640);
  EXPECT_EQ(highWord(deliveries()[0].message.lParam), 400);
  EXPECT_EQ(deliveries()[0].clientDuringMessage, (WindowRect{0, 0, 640, 400}));
  EXPECT_EQ(w->windowRect().left, 100 - f.left);
}

TEST_F(NullWindowTest, AUserResizeScalesThePictureAndTheGameKeepsItsSize) {
  NullWindow* w = make(640, 480, WindowStyle::Overlapped);
  deliveries().clear();
  // Taller than the game: bars above and below; wider: bars left and right.
  struct Case {
    int width, height;
    Viewport picture;  // OpenGL's origin bottom-left
    // The click counts from the window's top left corner; gameX and gameY are where it must arrive
    // in the game.
    int clickX, clickY;
    int gameX, gameY;
  };
  // In the 800x800 window the scale is 800 / 640 = 1.25, which makes the picture 600 high with
  // bars of 100. The click at 400,150 is 50 below the picture's top, so it becomes 400 / 1.25 =
  // 320 and 50 / 1.25 = 40.
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}, 1279, 959, 639, 479},
      {1000, 480, {180, 0, 640, 480}, 180 + 520, 250, 520, 250},
      {800, 800, {0, 100, 800, 600}, 400, 150, 320, 40},
      {800, 800, {0, 100, 800, 600}, 10, 5, 8, 0},  // on the top bar: the picture's edge
      {640, 480, {0, 0, 640, 480}, 639, 0, 639, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    w->injectResize(c.width, c.height);
    w->injectMouse(kMessageLeftButtonDown, c.clickX, c.clickY);
    deliveries().clear();
    EXPECT_EQ(window_test::pumpAll(), 1);  // the click; the game's size did not change
    ASSERT_EQ(deliveries().size(), 1u);
    EXPECT_EQ(deliveries()[0].message.lParam, packWords(c.gameX, c.gameY));
    EXPECT_EQ(w->clientRect(), (WindowRect{0, 0, 640, 480}));
    EXPECT_EQ(w->presentViewport(), c.picture);
  }
  // A resize by the program is the game's new size.
  w->setClientSize(800, 600);
  EXPECT_EQ(w->clientRect(), (WindowRect{0, 0, 800, 600}));
  EXPECT_EQ(w->presentViewport(), (Viewport{0, 0, 800, 600}));
}

// High-DPI: the picture is placed in pixels, the mouse comes in window
// coordinates.
TEST_F(NullWindowTest, AHighDpiWindowPresentsInPixelsAndMapsTheMouseFromPoints) {
  NullWindow* w = make(640, 480, WindowStyle::Overlapped);
  w->setPixelsPerPoint(2);
  EXPECT_EQ(w->presentViewport(), (Viewport{0, 0, 1280, 960}));
  w->injectResize(1000, 480);
  // The window of 1000x480 points has 2000x960 pixels. The picture takes 1280 of the 2000, which
  // leaves 360 on each side.
  EXPECT_EQ(w->presentViewport(), (Viewport{360, 0, 1280, 960}));
  deliveries().clear();
  // In points the left bar is 180 wide and one point is one game pixel, so x 700 arrives as 520.
  w->injectMouse(kMessageLeftButtonDown, 180 + 520, 250);
  window_test::pumpAll();
  ASSERT_EQ(deliveries().size(), 1u);
  EXPECT_EQ(deliveries()[0].message.lParam, packWords(520, 250));
}

TEST_F(NullWindowTest, AMinimisedOrHiddenWindowIsNotOnScreen) {
  NullWindow* w = make(640, 480, WindowStyle::Overlapped);
  EXPECT_FALSE(w->isOnScreen());
  w->show();
  EXPECT_TRUE(w->isOnScreen());
  w->setMinimized(true);
  // Minimising leaves the window visible in the sense of show; isOnScreen is the one to ask before
  // drawing.
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isOnScreen());
  w->setMinimized(false);
  EXPECT_TRUE(w->isOnScreen());
}

TEST_F(NullWindowTest, WaitingForAMessageLeavesItQueuedAndEndsWithoutOne) {
  NullWindow* w = make(640, 480, WindowStyle::Overlapped);
  // A timeout of 0 only looks at the queue and returns at once.
  EXPECT_FALSE(waitMessage(0));
  w->inject(kMessagePaint);
  EXPECT_TRUE(waitMessage(0));
  Message m;
  // Passing true takes the message out, so the queue is empty again and the long wait below can
  // end only through the post.
  ASSERT_TRUE(peekMessage(m, true));
  EXPECT_EQ(m.message, kMessagePaint);
  std::thread poster([w] { postMessage(w, kMessageSoundEvent, 0, 5); });
  // Generous: the post ends the wait long before.
  EXPECT_TRUE(waitMessage(60000));
  poster.join();
}

TEST_F(NullWindowTest, PumpHandsOutMessagesInOrderAndQuitOnlyWhenNothingElseWaits) {
  NullWindow* w = make(640, 480, WindowStyle::Overlapped);
  deliveries().clear();
  // Posted before the input on purpose: it must still come out last, after both queued messages.
  postQuitMessage(7);
  w->injectMouse(kMessageLeftButtonDown, 300, 200, kMouseLeftButton);
  // The repeat count of 1 and the two flags add up to the 0xC0000001 expected at the end.
  w->inject(kMessageKeyUp, 0x1B, 1 | kKeyWasDown | kKeyReleased);

  Message m;
  ASSERT_TRUE(peekMessage(m, false));
  EXPECT_EQ(m.message, kMessageLeftButtonDown);
  ASSERT_EQ(getMessage(m), 1);  // peeking left it in the queue
  EXPECT_EQ(m.message, kMessageLeftButtonDown);
  EXPECT_EQ(dispatchMessage(m), 1);
  ASSERT_EQ(getMessage(m), 1);
  EXPECT_EQ(dispatchMessage(m), 1);
  // A result of 0 is what ends a message loop; the exit code given to postQuitMessage comes along
  // in wParam.
  ASSERT_EQ(getMessage(m), 0);
  EXPECT_EQ(m.message, kMessageQuit);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(peekMessage(m, false));

  ASSERT_EQ(deliveries().size(), 2u);
  EXPECT_EQ(deliveries()[0].message.wParam, kMouseLeftButton);
  EXPECT_EQ(deliveries()[0].message.lParam, 300 | (200 << 16));
  EXPECT_EQ(deliveries()[1].message.message, kMessageKeyUp);
  EXPECT_EQ(deliveries()[1].message.wParam, 0x1Bu);
  // Compared as 32 unsigned bits, because the flag in the top bit could otherwise be read as a
  // sign.
  EXPECT_EQ(static_cast<uint32_t>(deliveries()[1].message.lParam), 0xC0000001u);
}

TEST_F(NullWindowTest, MousePositionsAreClampedToTheClientAreaWhenWindowed) {
  NullWindow* w = make(640, 480, WindowStyle::Overlapped);
  deliveries().clear();
  w->injectMouse(kMessageLeftButtonUp, -3, 500);
  w->injectMouse(kMessageMouseMove, 639, 0);
  window_test::pumpAll();
  ASSERT_EQ(deliveries().size(), 2u);
  // The client area ends at row 479, so 500 becomes 479, and -3 becomes 0.
  EXPECT_EQ(deliveries()[0].message.lParam, 0 | (479 << 16));
  EXPECT_EQ(deliveries()[1].message.lParam, 639);
}

TEST_F(NullWindowTest, FullscreenLetterboxesTheGameAndMapsTheMouseToGamePixels) {
  NullWindow* w = make(640, 480, WindowStyle::Popup);
  w->setDesktopSize(1920, 1080);
  ASSERT_TRUE(w->enterFullscreen(640, 480));
  EXPECT_TRUE(w->isFullscreen());
  // The game sees a display of its own size.
  EXPECT_EQ(w->clientRect(), (WindowRect{0, 0, 640, 480}));
  EXPECT_EQ(w->windowRect(), (WindowRect{0, 0, 640, 480}));
  // The height limits the scale: 1080 / 480 = 2.25. The picture is then 640 * 2.25 = 1440 wide,
  // and the remaining 480 pixels make two bars of 240.
  EXPECT_EQ(w->presentViewport(), (Viewport{240, 0, 1440, 1080}));

  deliveries().clear();
  w->injectMouse(kMessageLeftButtonDown, 1679, 1079);
  w->injectMouse(kMessageMouseMove, 100, 540);  // on the left bar
  w->injectResize(1920, 1080);                  // the desktop-sized window: not a new game size
  window_test::pumpAll();
  // Two and not three: the resize must not reach the game as a size message.
  ASSERT_EQ(deliveries().size(), 2u);
  // (1679 - 240) / 2.25 and 1079 / 2.25 are rounded down to 639 and 479. On the bar, x is clamped
  // to 0 while y is still scaled, 540 / 2.25 = 240.
  EXPECT_EQ(deliveries()[0].message.lParam, 639 | (479 << 16));
  EXPECT_EQ(deliveries()[1].message.lParam, 0 | (240 << 16));

  w->leaveFullscreen();
  EXPECT_FALSE(w->isFullscreen());
  EXPECT_EQ(w->presentViewport(), (Viewport{0, 0, 640, 480}));
  EXPECT_FALSE(w->enterFullscreen(0, 480));
}

TEST_F(NullWindowTest, RestoringTheDesktopLeavesEveryFullscreen) {
  NullWindow* w = make(800, 600, WindowStyle::Popup);
  ASSERT_TRUE(w->enterFullscreen(800, 600));
  // No window is passed, so the call has to find the fullscreen one by itself.
  restoreDesktop();
  EXPECT_FALSE(w->isFullscreen());
}

TEST_F(NullWindowTest, DestroyIsDeliveredAndDropsTheWindowsQueuedMessages) {
  NullWindow* w = make(640, 480, WindowStyle::Overlapped);
  // Kept out of window_, which must go on holding w until w is destroyed.
  NullWindow* other = NullWindow::create({recordingProcedure, false}, {"other", 0, 0, 10, 10, WindowStyle::Popup});
  w->inject(kMessagePaint);
  other->inject(kMessagePaint);
  deliveries().clear();
  destroyWindow(w);
  window_ = nullptr;
  ASSERT_EQ(deliveries().size(), 1u);
  EXPECT_EQ(deliveries()[0].message.message, kMessageDestroy);
  // From here on w is only a value to look up or compare; it no longer points to a window.
  EXPECT_FALSE(isWindow(w));

  Message m;
  // The paint for w was injected first, so it would come out here if destroying w had left it in
  // the queue.
  ASSERT_TRUE(peekMessage(m, true));
  EXPECT_EQ(m.window, other);
  EXPECT_FALSE(peekMessage(m, true));
  // A message posted for a window that is gone reaches nobody.
  EXPECT_EQ(dispatchMessage({w, kMessagePaint, 0, 0}), 0);
  destroyWindow(other);
}

TEST_F(NullWindowTest, PostFromAnotherThreadWakesAWaitingPump) {
  NullWindow* w = make(640, 480, WindowStyle::Overlapped);
  deliveries().clear();
  std::thread poster([w] { postMessage(w, kMessageSoundEvent, 0, 1234); });
  Message m;
  // Holds whether the post comes before the wait begins or during it.
  ASSERT_EQ(getMessage(m), 1);
  poster.join();
  EXPECT_EQ(m.message, kMessageApp + 1);
  EXPECT_EQ(m.lParam, 1234);
  dispatchMessage(m);
  ASSERT_EQ(deliveries().size(), 1u);
  EXPECT_EQ(deliveries()[0].message.window, w);
}
