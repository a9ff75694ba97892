// The demo game's loading screen on the OpenGL device in a real window:
// the last loading frame read back holds the loading picture and its bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "player/files/composed_directory.h"
#include "player/game/adventure_table_definitions.h"
#include "player/game/game_controller.h"
#include "player/graphics/graphics_opengl.h"
#include "player/graphics/sprite.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/display.h"
#include "player/platform/window.h"
#include "player/shell/game_window.h"
#include "player/shell/player_main.h"
#include "player/shell/window_state.h"
#include "tests/graphics/image_files.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/shell/gl_game_fixture.h"

namespace {

using LoadingFrameTest = GlGameTest;

TEST_F(LoadingFrameTest, TheLastLoadingFrameShowsThePictureCentredWithItsBar) {
  ASSERT_TRUE(gGameController->openGame(&gWindowState, DEMO_GAME_DIR "demo.qar", false));
  ASSERT_TRUE(gGameController->initialize(nullptr, ""));
  keepMesaDriverLoaded();
  EXPECT_EQ(gWindowState.width, 640);
  EXPECT_EQ(gWindowState.window->clientRect(), (platform::WindowRect{0, 0, 640, 480}));
  EXPECT_TRUE(gWindowState.window->isVisible());

  gGraphicsDevice->makeSnapshot();
  TSprite frame;
  gGraphicsDevice->getSnapshot(frame);
  const TImageBuffer& shown = frame.getImageBuffer();
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 480);
  TPngContents loading;
  TPngContents bar;
  ASSERT_TRUE(readPngFile(DEMO_GAME_DIR "pictures/loading.png", loading));
  ASSERT_TRUE(readPngFile(DEMO_GAME_DIR "pictures/loadingbar.png", bar));

  // The picture's corner at (160, 180); the bar at (57, 90) in it.
  const TRect picture(160, 180, 160 + 319, 180 + 119);
  const TRect barShown(217, 270, 217 + 39, 281);  // at least two steps of 20
  const TRect barRect(217, 270, 217 + 204, 281);
  int checked = 0;
  for (int y = 0; y < 480; y += 3) {
    for (int x = 0; x < 640; x += 3) {
      const TPoint p(x, y);
      if (barRect.contains(p) && !barShown.contains(p)) continue;  // grown or not: either may show
      uint32_t expected = 0;
      if (barShown.contains(p)) {
        expected = bar.pixel(x - 217, y - 270);
      } else if (picture.contains(p)) {
        expected = loading.pixel(x - 160, y - 180);
      }
      const uint32_t seen = argbAt(shown, x, y);
      ASSERT_TRUE(nearColor(seen & 0xFFFFFF, expected & 0xFFFFFF))
          << "at " << x << "," << y << ": " << std::hex << seen << " instead of " << expected;
      ++checked;
    }
  }
  EXPECT_GT(checked, 30000);
  // The loading screen is gone once loading has finished.
  EXPECT_EQ(gGameController->getLoadingScreen(), nullptr);
}

}  // namespace
