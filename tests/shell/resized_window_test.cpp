// The demo game in a window the user resized: the game keeps its own size,
// its picture is scaled into the window with its aspect kept and black
// bars, and a click on an object in the scaled picture lands on it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/graphics/graphics_opengl.h"
#include "player/platform/message_queue.h"
#include "player/platform/sdl_window.h"
#include "player/game/interaction_state.h"
#include "player/scene/element.h"
#include "player/scene/screen.h"
#include "player/shell/player_main.h"
#include "player/shell/window_state.h"
#include "tests/graphics/image_files.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/shell/gl_game_fixture.h"

namespace {

// The OpenGL device, reading every frame's whole drawable before the swap.
class WindowReadingOpenGL : public TGraphicsOpenGL {
 public:
  bool endScene() override {
    SDL_Window* window = static_cast<platform::SdlWindow*>(gWindowState.window)->sdlWindow();
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    presented = readBackFrame(width, height);
    return TGraphicsOpenGL::endScene();
  }
  TFrame presented;
};

class ResizedWindowTest : public GlGameTest {
 protected:
  TGraphics* makeDevice() override {
    device = new WindowReadingOpenGL();
    return device;
  }
  void SetUp() override {
    GlGameTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(readPngFile(DEMO_GAME_DIR "pictures/room.png", room));
    ASSERT_TRUE(readPngFile(DEMO_GAME_DIR "pictures/door.png", door));
    ASSERT_TRUE(readPngFile(DEMO_GAME_DIR "pictures/hero_front.png", hero));
    ASSERT_TRUE(readPngFile(DEMO_GAME_DIR "pictures/crate.png", crate));
  }

  void startDemo() {
    // The X server's own pointer goes to the desktop's far corner, outside
    // every window a test opens at the top left: the larger window must not
    // grow under it, or its motion would overwrite the synthetic mouse.
    SDL_Rect desktop{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &desktop), 0);
    ASSERT_GT(desktop.w, 1280);
    ASSERT_GT(desktop.h, 960);
    SDL_WarpMouseGlobal(desktop.x + desktop.w - 1, desktop.y + desktop.h - 1);
    ASSERT_TRUE(gGameController->openGame(&gWindowState, DEMO_GAME_DIR "demo.qar", false));
    ASSERT_TRUE(gGameController->initialize(nullptr, ""));
    keepMesaDriverLoaded();
    gHoldTime = gGameController->getAdventure().getRoot().getInt(kElemGameHoldTime);
    ASSERT_TRUE(gGameController->playIntro(false));
    // Without the start action: its tour walks the hero off and moves the
    // camera after two seconds, and the room must stay as it was built.
    gGameController->enterFirstScreen();
    // As the start action does first: the hero's bags would cover the top
    // of the room the frames are compared with.
    gGameController->hideBags();
  }
  SDL_Window* sdlWindow() const { return static_cast<platform::SdlWindow*>(gWindowState.window)->sdlWindow(); }

  // The window resized as the user or a window manager does, and the loop
  // run until the frames show the room in the picture rectangle (window
  // pixels, origin top-left): the X server and the driver take a few
  // frames to give the drawable its new size.
  void resizeWindow(int width, int height, int left, int top, int pictureWidth, int pictureHeight) {
    SDL_SetWindowSize(sdlWindow(), width, height);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      ASSERT_TRUE(runMainLoopPass());
      const bool sized = device->presented.width == width && device->presented.height == height;
      const testing::AssertionResult shown =
          sized ? showsRoomIn(left, top, pictureWidth, pictureHeight) : testing::AssertionFailure() << "no frame";
      if (shown) return;
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << shown.message();
    }
  }

  void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(sdlWindow());
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = SDL_GetWindowID(sdlWindow());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  // The room as its pictures make it (the lamp, the menu button and the
  // cursor are left out: the points compared avoid them), with the hero standing at its
  // start, its picture keyed by its top-left pixel, and the crate.
  uint32_t roomAt(int x, int y) const {
    const int hx = x - (100 - 24);
    const int hy = y - (400 - 95);
    if (hx >= 0 && hy >= 0 && hx < hero.width && hy < hero.height && hero.pixel(hx, hy) != hero.pixel(0, 0)) {
      return hero.pixel(hx, hy) & 0xFFFFFF;
    }
    if (x >= 520 && x < 600 && y >= 180 && y < 380) return door.pixel(x - 520, y - 180) & 0xFFFFFF;
    // The crate stands at (270, 286), keyed by its top-left pixel.
    const int cx = x - 270;
    const int cy = y - 286;
    if (cx >= 0 && cy >= 0 && cx < crate.width && cy < crate.height && crate.pixel(cx, cy) != crate.pixel(0, 0)) {
      return crate.pixel(cx, cy) & 0xFFFFFF;
    }
    return room.pixel(x, y) & 0xFFFFFF;
  }
  bool flatAround(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (!nearColor(roomAt(x + dx, y + dy), roomAt(x, y))) return false;
    return true;
  }

  // The frame shows the room scaled into the picture rectangle and black
  // around it.
  testing::AssertionResult showsRoomIn(int left, int top, int width, int height) const {
    const TFrame& frame = device->presented;
    int compared = 0;
    for (int y = 0; y < frame.height; y += 7) {
      for (int x = 0; x < frame.width; x += 7) {
        const bool inside = x >= left && x < left + width && y >= top && y < top + height;
        if (!inside) {
          if ((frame.at(x, y) & 0xFFFFFF) != 0) return testing::AssertionFailure() << "bar at " << x << "," << y;
          continue;
        }
        const int gx = (x - left) * 640 / width;
        const int gy = (y - top) * 480 / height;
        const bool lampOrButton = (gx >= 60 && gx < 200 && gy >= 80 && gy < 300) || (gx >= 570 && gy < 80);
        // The cursor's picture, its hotspot (16, 16) on the mouse.
        const bool underCursor = gx >= gWindowState.mouseX - 16 && gx < gWindowState.mouseX + 16 &&
                                 gy >= gWindowState.mouseY - 16 && gy < gWindowState.mouseY + 16;
        // The action text, in the row beside the cursor.
        const bool actionText = gy >= gWindowState.mouseY - 1 && gy < gWindowState.mouseY + 20;
        if (lampOrButton || underCursor || actionText || gx < 1 || gy < 1 || gx > 638 || gy > 478 || !flatAround(gx, gy)) continue;
        if (!nearColor(frame.at(x, y) & 0xFFFFFF, roomAt(gx, gy))) {
          return testing::AssertionFailure() << "at " << x << "," << y << " (game " << gx << "," << gy
                                             << "): " << std::hex << (frame.at(x, y) & 0xFFFFFF) << " instead of "
                                             << roomAt(gx, gy);
        }
        ++compared;
      }
    }
    if (compared < 1000) return testing::AssertionFailure() << "only " << compared << " points compared";
    return testing::AssertionSuccess();
  }

  void moveTo(int x, int y) {
    pushMouse(SDL_MOUSEMOTION, x, y);
    ASSERT_TRUE(runMainLoopPass());
    ASSERT_TRUE(runMainLoopPass());
  }
  // A click at window pixel (x, y) as the user makes it, up to the window
  // procedure: the release waits for the loop's next pass.
  void clickAt(int x, int y) {
    moveTo(x, y);
    pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    pushMouse(SDL_MOUSEBUTTONUP, x, y);
    platform::Message message;
    while (platform::peekMessage(message, true)) platform::dispatchMessage(message);
  }

  WindowReadingOpenGL* device = nullptr;
  TPngContents room;
  TPngContents door;
  TPngContents hero;
  TPngContents crate;
};

TEST_F(ResizedWindowTest, TheGameKeepsItsSizeItsAspectAndWhereClicksLand) {
  startDemo();
  struct Case {
    int width, height;
    int left, top, pictureWidth, pictureHeight;
  };
  const Case cases[] = {
      {1000, 480, 180, 0, 640, 480},  // bars left and right
      {1280, 960, 0, 0, 1280, 960},   // twice the size
      {800, 900, 0, 150, 800, 600},   // bars above and below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    resizeWindow(c.width, c.height, c.left, c.top, c.pictureWidth, c.pictureHeight);
    EXPECT_EQ(gWindowState.width, 640);
    EXPECT_EQ(gWindowState.height, 480);
    // The picture's edges are the game's; the bars hold no game pixels.
    moveTo(c.left + c.pictureWidth - 1, c.top + c.pictureHeight / 2);
    EXPECT_EQ(gWindowState.mouseX, 639);
    EXPECT_EQ(gWindowState.mouseY, 240);
    moveTo(0, c.height - 1);
    EXPECT_EQ(gWindowState.mouseX, 0);
    EXPECT_EQ(gWindowState.mouseY, 479);
  }
  // The door's middle (560, 280) in the last window: the click is on it.
  clickAt(560 * 800 / 640, 150 + 280 * 600 / 480);
  EXPECT_EQ(gWindowState.pendingMouseEvent, kMouseLeftUp);
  EXPECT_EQ(gWindowState.mouseX, 560);
  EXPECT_EQ(gWindowState.mouseY, 280);
  gGameController->getInteraction().update();
  TElement* clicked = gGameController->getScreen().elementAt(TPoint(gWindowState.mouseX, gWindowState.mouseY));
  ASSERT_NE(clicked, nullptr);
  EXPECT_EQ(clicked->getRecord().getName(), "Door");
}

}  // namespace
