// The demo's first room on each device, its hero's bags shown and the mouse
// over the lamp, after every picture of the game's scene objects, buttons,
// bag backgrounds, cursors, fonts and animations was asked for once before
// with another transparency: the frame is the one shown without those
// earlier uses, whichever use of a file came first.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/table_ids.h"
#include "player/graphics/graphics.h"
#include "player/graphics/renderer_kind.h"
#include "player/graphics/sprite.h"
#include "player/shell/window_state.h"
#include "tests/graphics/image_files.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/scene/both_devices_game.h"
#include "tests/shell/gl_game_fixture.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The pictures the game's records name, as its elements load them.
std::vector<TNamedSprite> gamePictures(TGameController& game) {
  std::vector<TNamedSprite> pictures;
  const auto each = [&](int tableId, const auto& take) {
    TDataList records;
    game.getAdventure().getObjects(tableId, records, false);
    for (const TDataListEntry& entry : records.entries()) take(entry.handle);
  };
  each(table::kSprites,
       [&](const TDataHandle& sprite) { pictures.push_back(sprite.getNamedSprite(kElemSpriteSprite)); });
  each(table::kBags, [&](const TDataHandle& bag) { pictures.push_back(bag.getNamedSprite(kElemBagSprite)); });
  each(table::kFonts, [&](const TDataHandle& font) { pictures.push_back(font.getNamedSprite(kElemFontSprite)); });
  const auto lists = [&](const TDataHandle& record, std::initializer_list<int> fields) {
    for (int field : fields) {
      std::vector<TNamedSprite> frames;
      record.getNamedSpriteList(field, frames);
      pictures.insert(pictures.end(), frames.begin(), frames.end());
    }
  };
  each(table::kCursors,
       [&](const TDataHandle& cursor) { lists(cursor, {kElemCursorSpritesInActive, kElemCursorSpritesActive}); });
  each(table::kAnimations, [&](const TDataHandle& animation) {
    pictures.push_back(animation.getNamedSprite(kElemAnimationStandingSprite));
    lists(animation, {kElemAnimationSprites});
  });
  return pictures;
}

class SharedPictureFrameTest : public BothDevicesGameTest {
 protected:
  // The demo played to its first room and the frame shown there; before the
  // room is entered, every picture of the game is loaded once with
  // `earlier` as its transparency, unless that is null.
  std::vector<uint32_t> firstRoom(const TPoint* earlier, int& picturesUsedBefore) {
    TGameController& game = *gGameController;
    EXPECT_TRUE(game.openGame(&gWindowState, DEMO_GAME_DIR "demo.qar", false));
    EXPECT_TRUE(game.initialize(nullptr, ""));
    keepMesaDriverLoaded();
    picturesUsedBefore = 0;
    if (earlier) {
      for (const TNamedSprite& picture : gamePictures(game)) {
        TSprite use(picture);
        use.getMotiv().setTransparent(*earlier);
        picturesUsedBefore += use.ensureLoaded() ? 1 : 0;
      }
    }
    EXPECT_TRUE(game.playIntro(false));
    game.enterFirstScreen();
    game.update();
    game.showCursor();
    game.updateBagLayers(false);
    // Over the lamp: the cursor's active picture and the lamp's name.
    game.onMouseMove(110, 150);
    game.update();
    game.renderFrame();
    return shownPixels(*gGraphicsDevice, kWidth, kHeight);
  }

  // A new player with a new device, as a second start of the program.
  void restart() {
    BothDevicesGameTest::TearDown();
    GlGameTest::SetUp();
  }
};

TEST_P(SharedPictureFrameTest, EveryPictureShowsByItsOwnTransparencyWhateverUseOfItsFileCameFirst) {
  int used = 0;
  const std::vector<uint32_t> alone = firstRoom(nullptr, used);
  ASSERT_EQ(alone.size(), static_cast<size_t>(kWidth * kHeight));
  const struct {
    const char* name;
    TPoint transparency;
  } earlier[] = {
      {"opaque", TPoint(-1, -1)}, {"keyed by the top-left pixel", TPoint(0, 0)}, {"with alpha", TPoint(-2, -2)}};
  for (const auto& use : earlier) {
    SCOPED_TRACE(std::string("every picture used ") + use.name + " first");
    restart();
    const std::vector<uint32_t> shown = firstRoom(&use.transparency, used);
    EXPECT_GT(used, 40) << "pictures used before the room";
    ASSERT_EQ(shown.size(), alone.size());
    int wrong = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (nearColor(shown[i], alone[i])) continue;
      if (++wrong <= 5)
        ADD_FAILURE() << "at (" << i % kWidth << ", " << i / kWidth << "): " << std::hex << shown[i] << " instead of "
                      << alone[i];
    }
    EXPECT_EQ(wrong, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothDevices, SharedPictureFrameTest, testing::Values(kRendererOpenGL, kRendererDirect3D),
                         deviceName);

}  // namespace
