/*
 * Sets up and takes down a game controller drawing through OpenGL in a real window, and reads back
 * what it drew. SetUp starts video, resets the shared state and only then installs the device, the
 * window creator and the controller. TearDown shuts the player down first and stops video last,
 * because the window and the device need it until then.
 */
#include "tests/shell/gl_game_fixture.h"

#include <cstdlib>

#include "player/files/composed_directory.h"
#include "player/game/adventure_table_definitions.h"
#include "player/game/game_controller.h"
#include "player/graphics/graphics_opengl.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/display.h"
#include "player/platform/gl.h"
#include "player/platform/window.h"
#include "player/shell/game_window.h"
#include "player/shell/player_main.h"
#include "player/shell/window_state.h"

namespace {
bool makeWindow(TWindowState& state, void* instance) { return createGameWindow(state, instance); }
}  // namespace

void GlGameTest::SetUp() {
  if (!platform::startVideo()) {
    if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
    GTEST_SKIP() << "no display";
  }
  resetWindowStateForTests();
  resetPlayerMainForTests();
  gWindowState.fullscreen = 0;
  gGraphicsDevice = makeDevice();
  setGameWindowCreator(makeWindow);
  registerAdventureTableDefinitions();
  gGameController = makeController();
}

void GlGameTest::TearDown() {
  shutdownPlayer();
  setGameWindowCreator(nullptr);
  // The handle lives in the window state, so the window is destroyed before that state is reset.
  if (gWindowState.window) platform::destroyWindow(gWindowState.window);
  resetWindowStateForTests();
  resetGraphicsDevicesForTests();
  resetTexturePagesForTests();
  gComposedDirectory.clear();
  platform::stopVideo();
}

TGraphics* GlGameTest::makeDevice() { return new TGraphicsOpenGL(); }

TGameController* GlGameTest::makeController() { return new TGameController(); }

bool nearColor(uint32_t a, uint32_t b) {
  // Covers the three low bytes, so alpha is ignored. A channel may differ by 2 at most: 0x80 and
  // 0x82 match, 0x80 and 0x83 do not.
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -2 || d > 2) return false;
  }
  return true;
}

TFrame readBackFrame(int width, int height) {
  TFrame frame;
  frame.width = width;
  frame.height = height;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  // Without this, rows are padded to 4 bytes: 5 RGB pixels would take 16 bytes instead of 15,
  // overrunning the buffer and shifting later rows.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  // OpenGL counts rows up.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      frame.pixels.push_back(0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  }
  return frame;
}
