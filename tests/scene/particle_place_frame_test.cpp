// Sparks of the demo's room on each device in a real window, read back
// from the screen: with the hero's interface bag docked at the left or the
// top edge (so the scene's view starts right of it or below it), with the
// scene scrolled or not, the sparks of an object, of a parallax object and
// of the screen itself sit on the pictures they belong to.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/table_ids.h"
#include "player/graphics/graphics.h"
#include "player/graphics/particle_system.h"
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
constexpr int kSide = 40;

// The default camera shows a unit of particle space as 120 pixels, the
// window's centre at (0, 0), y up.
float particleX(int pixelX) { return static_cast<float>(pixelX - kWidth / 2) / 120.0f; }
float particleY(int pixelY) { return static_cast<float>(kHeight / 2 - pixelY) / 120.0f; }

// Where a colour shows in a frame: its bounding box.
struct TShown {
  int left = kWidth, top = kHeight, right = -1, bottom = -1;
  int count = 0;
  double centreX() const { return (left + right) / 2.0; }
  double centreY() const { return (top + bottom) / 2.0; }
};

TShown whereShown(const std::vector<uint32_t>& frame, uint32_t colour) {
  TShown shown;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!nearColor(frame[static_cast<size_t>(y) * kWidth + x], colour)) continue;
      shown.left = std::min(shown.left, x);
      shown.right = std::max(shown.right, x);
      shown.top = std::min(shown.top, y);
      shown.bottom = std::max(shown.bottom, y);
      ++shown.count;
    }
  return shown;
}

// One picture of the room and the sparks that belong to it.
struct TMarked {
  const char* owner;
  TPoint at;  // world position of the picture
  uint32_t pictureColour, sparkColour;
  int scrollFactorX;  // 100 moves with the scene
  bool screensSparks;  // the screen's effect, not the object's
};

const TMarked kMarked[] = {
    {"an object", TPoint(300, 200), 0x20E040, 0xFF00FF, 100, false},
    {"a parallax object", TPoint(420, 130), 0x2040E0, 0x00FFFF, 50, false},
    {"the screen", TPoint(200, 120), 0xE0E020, 0xFF2000, 100, true},
};

class ParticlePlaceFrameTest : public BothDevicesGameTest {
 protected:
  // Opaque untextured sparks that stand still where the effect puts them,
  // at the centre of the picture as it shows with the scene's view at the
  // window's corner and not scrolled.
  void addSparks(TGameController& game, const TDataHandle& holder, int field, const TMarked& marked) {
    const TDataHandle effect = game.getAdventure().createObject(table::kParticleContainers, holder, field);
    const TDataHandle sparks = game.getAdventure().createObject(table::kParticles, effect, kElemParticleSystemsLinks);
    sparks.setInt(kElemPartMaterialMode, 0);
    sparks.setInt(kElemPartType, kParticleQuads);
    sparks.setFloat(kElemPartXPos, particleX(marked.at.x + kSide / 2));
    sparks.setFloat(kElemPartYPos, particleY(marked.at.y + kSide / 2));
    sparks.setInt(kElemPartMaxParticles, 4);
    sparks.setFloat(kElemPartMinVelocity, 0.0f);
    sparks.setFloat(kElemPartMaxVelocity, 0.0f);
    sparks.setFloat(kElemPartMinSize, 0.05f);
    sparks.setFloat(kElemPartMaxSize, 0.05f);
    sparks.setInt(kElemPartMinLife, 100000);
    sparks.setInt(kElemPartMaxLife, 100000);
    // Red in the lowest byte.
    const uint32_t c = marked.sparkColour;
    const int stored = static_cast<int>((c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16);
    sparks.setInt(kElemPartMinColor, stored);
    sparks.setInt(kElemPartMaxColor, stored);
  }

  TempFolder folder;
};

TEST_P(ParticlePlaceFrameTest, SparksSitOnTheirPictureWhereverTheViewStartsAndHoweverItIsScrolled) {
  TGameController& game = *gGameController;
  ASSERT_TRUE(game.openGame(&gWindowState, DEMO_GAME_DIR "demo.qar", false));
  ASSERT_TRUE(game.initialize(nullptr, ""));
  keepMesaDriverLoaded();

  const TDataHandle room = recordNamed(game, table::kScreens, "Room");
  ASSERT_FALSE(room.isEmpty());
  int made = 0;
  for (const TMarked& marked : kMarked) {
    const TDataHandle object = game.getAdventure().createObject(table::kObjects, room, kElemScreenObjects);
    game.getAdventure().setName(object, marked.owner);
    const std::string file = folder.file("marked" + std::to_string(made++) + ".png");
    ASSERT_TRUE(writeGradientPicture(file, kSide, kSide, marked.pictureColour, marked.pictureColour, false));
    object.getLinkTarget(kElemObjectSprite).setNamedSprite(kElemSpriteSprite, wholePicture(file, kSide, kSide, marked.at));
    object.setInt(kElemObjectCenter, 100000);
    object.setInt(kElemScrollFactorX, marked.scrollFactorX);
    object.setInt(kElemScrollFactorY, 100);
    if (marked.screensSparks)
      addSparks(game, room, kElemScreenParticleSystem, marked);
    else
      addSparks(game, object, kElemObjectParticleSystem, marked);
  }
  const TDataHandle bag = recordNamed(game, table::kBags, "HeroInterface");
  ASSERT_FALSE(bag.isEmpty());
  const int floating = bag.getInt(kElemBagDisplacement);
  bag.setInt(kElemBagSize, 100);

  ASSERT_TRUE(game.playIntro(false));
  game.enterFirstScreen();
  game.update();
  TScreen& scene = game.getScreen();
  ASSERT_EQ(scene.getRecord(), room);

  const struct {
    const char* name;
    int displacement;
    TPoint origin;
    TPointF scroll;
  } cases[] = {
      {"view at the corner", floating, TPoint(0, 0), TPointF(0, 0)},
      {"view at the corner, scrolled", floating, TPoint(0, 0), TPointF(200, 0)},
      {"bag docked at the left", 2, TPoint(100, 0), TPointF(0, 0)},
      {"bag docked at the left, scrolled", 2, TPoint(100, 0), TPointF(200, 0)},
      {"bag docked at the top", 0, TPoint(0, 100), TPointF(0, 0)},
      {"bag docked at the top, scrolled across and down", 0, TPoint(0, 100), TPointF(200, 60)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bag.setInt(kElemBagDisplacement, c.displacement);
    game.updateBagLayers(false);
    ASSERT_EQ(scene.getOrigin(), c.origin);
    scene.setScrollX(c.scroll.x);
    scene.setScrollY(c.scroll.y);
    ASSERT_EQ(scene.getScrollPosition(), TPoint(static_cast<int>(c.scroll.x), static_cast<int>(c.scroll.y)));
    game.renderFrame();
    const std::vector<uint32_t> frame = shownPixels(*gGraphicsDevice, kWidth, kHeight);
    for (const TMarked& marked : kMarked) {
      SCOPED_TRACE(marked.owner);
      const TShown picture = whereShown(frame, marked.pictureColour);
      const TShown sparks = whereShown(frame, marked.sparkColour);
      ASSERT_GT(picture.count, 0) << "the picture is not shown";
      ASSERT_GT(sparks.count, 0) << "the sparks are not shown";
      EXPECT_EQ(picture.right - picture.left, kSide - 1);
      EXPECT_EQ(picture.bottom - picture.top, kSide - 1);
      if (marked.scrollFactorX == 100) {
        EXPECT_EQ(picture.left, marked.at.x + c.origin.x - static_cast<int>(c.scroll.x));
        EXPECT_EQ(picture.top, marked.at.y + c.origin.y - static_cast<int>(c.scroll.y));
      }
      EXPECT_NEAR(sparks.centreX(), picture.centreX(), 1.0) << "sparks from " << sparks.left << " to " << sparks.right
                                                           << ", picture from " << picture.left << " to "
                                                           << picture.right;
      EXPECT_NEAR(sparks.centreY(), picture.centreY(), 1.0) << "sparks from " << sparks.top << " to " << sparks.bottom
                                                           << ", picture from " << picture.top << " to "
                                                           << picture.bottom;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothDevices, ParticlePlaceFrameTest, testing::Values(kRendererOpenGL, kRendererDirect3D),
                         deviceName);

}  // namespace
