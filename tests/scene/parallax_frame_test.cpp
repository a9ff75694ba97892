// A parallax object of the demo's room while the hero's interface bag is
// docked at the window's left edge, so the scene's view starts right of it:
// on each device the mouse finds the object exactly where its picture shows
// in the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/interaction_state.h"
#include "player/game/table_ids.h"
#include "player/graphics/graphics.h"
#include "player/graphics/renderer_kind.h"
#include "player/scene/screen.h"
#include "player/shell/window_state.h"
#include "tests/game/game_test_support.h"
#include "tests/graphics/image_files.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/scene/both_devices_game.h"
#include "tests/shell/gl_game_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/gradient_picture.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kNearColour = 0x20E040;

class ParallaxFrameTest : public BothDevicesGameTest {
 protected:
  TempFolder folder;
};

TEST_P(ParallaxFrameTest, AParallaxObjectIsFoundWhereItIsDrawnRightOfABagDockedAtTheLeft) {
  TGameController& game = *gGameController;
  ASSERT_TRUE(game.openGame(&gWindowState, DEMO_GAME_DIR "demo.qar", false));
  ASSERT_TRUE(game.initialize(nullptr, ""));
  keepMesaDriverLoaded();

  // A 40 x 40 picture at world (200, 250) in front of everything, moving at
  // half the scroll speed.
  const TDataHandle room = recordNamed(game, table::kScreens, "Room");
  ASSERT_FALSE(room.isEmpty());
  const TDataHandle near = game.getAdventure().createObject(table::kObjects, room, kElemScreenObjects);
  game.getAdventure().setName(near, "Near");
  const std::string file = folder.file("near.png");
  ASSERT_TRUE(writeGradientPicture(file, 40, 40, kNearColour, kNearColour, false));
  near.getLinkTarget(kElemObjectSprite).setNamedSprite(kElemSpriteSprite, wholePicture(file, 40, 40, TPoint(200, 250)));
  near.setPointList(kElemObjectPolygon, {TPoint(200, 250), TPoint(239, 250), TPoint(239, 289), TPoint(200, 289)});
  near.setInt(kElemObjectCenter, 100000);
  near.setInt(kElemScrollFactorX, 50);
  near.setInt(kElemScrollFactorY, 100);
  // The interface bag docks at the left edge, 100 pixels wide.
  const TDataHandle bag = recordNamed(game, table::kBags, "HeroInterface");
  ASSERT_FALSE(bag.isEmpty());
  bag.setInt(kElemBagDisplacement, 2);
  bag.setInt(kElemBagSize, 100);

  ASSERT_TRUE(game.playIntro(false));
  game.enterFirstScreen();
  game.update();
  game.showCursor();
  game.updateBagLayers(false);
  TScreen& scene = game.getScreen();
  ASSERT_EQ(scene.getRecord(), room);
  ASSERT_EQ(scene.getOrigin(), TPoint(100, 0));
  scene.setScrollX(200.0f);
  ASSERT_EQ(scene.getScrollPosition(), TPoint(200, 0));
  game.renderFrame();
  const std::vector<uint32_t> frame = shownPixels(*gGraphicsDevice, kWidth, kHeight);

  // Where the picture shows along its middle row: the world from x 300 is
  // shown from the view's left edge, and the picture moves by half of that.
  const int row = 270;
  int left = -1;
  int right = -1;
  for (int x = 0; x < kWidth; ++x) {
    if (!nearColor(frame[static_cast<size_t>(row) * kWidth + x], kNearColour)) continue;
    if (left < 0) left = x;
    right = x;
  }
  ASSERT_GE(left, 0) << "the picture is not shown";
  EXPECT_EQ(left, 250);
  EXPECT_EQ(right, 289);

  const TInteractionState& interaction = game.getInteraction();
  const auto found = [&](int x) {
    game.onMouseMove(x, row);
    const TElement* hovered = interaction.getHoverElement();
    return hovered && hovered->getRecord() == near;
  };
  EXPECT_TRUE(found((left + right) / 2)) << "the middle of the picture";
  EXPECT_TRUE(found(left)) << "its left column";
  EXPECT_TRUE(found(right)) << "its right column";
  EXPECT_FALSE(found(left - 1)) << "left of it";
  EXPECT_FALSE(found(right + 1)) << "right of it";
}

INSTANTIATE_TEST_SUITE_P(BothDevices, ParallaxFrameTest, testing::Values(kRendererOpenGL, kRendererDirect3D),
                         deviceName);

}  // namespace
