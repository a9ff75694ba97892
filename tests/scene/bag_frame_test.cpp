// A bag drawn by the OpenGL device in a real window: its background, the
// selected and the other command button, and items centred in the slots,
// read back from the frame.
#include <gtest/gtest.h>

#include <string>

#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/table_ids.h"
#include "player/graphics/graphics.h"
#include "player/scene/bag.h"
#include "player/scene/item.h"
#include "player/shell/window_state.h"
#include "tests/game/game_test_support.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/shell/gl_game_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/gradient_picture.h"

namespace {

// Records are made in the adventure of gGameController, so the test opens and initializes the game
// before it calls a helper. Areas given to button are relative to the bag, not to the window.
class BagFrameTest : public GlGameTest {
 protected:
  TDataHandle create(int tableId, const TDataHandle& holder, int field, const std::string& name) {
    TDataHandle made = gGameController->getAdventure().createObject(tableId, holder, field);
    gGameController->getAdventure().setName(made, name);
    return made;
  }
  // Both ends of the gradient get the same colour, which makes a flat picture: a pixel read back
  // anywhere inside it can be compared with that one colour.
  std::string picture(const std::string& name, int width, int height, uint32_t colour) {
    const std::string path = folder.file(name);
    EXPECT_TRUE(writeGradientPicture(path, width, height, colour, colour, false));
    return path;
  }
  // A button of the bag hit in the area, its pictures there.
  TDataHandle button(const TDataHandle& bag, const std::string& name, int kind, const TRect& area,
                     const std::string& active, const std::string& inactive) {
    const TDataHandle made = create(table::kButtons, bag, kElemBagButtons, name);
    made.setInt(kElemButtonAction, kind);
    made.setPointList(kElemButtonPolygon, {TPoint(area.left, area.top), TPoint(area.right, area.top),
                                           TPoint(area.right, area.bottom), TPoint(area.left, area.bottom)});
    // The edges of the rectangle belong to it, hence the + 1: left 10 and right 49 give a width of
    // 40, the size of the picture files.
    const int width = area.right - area.left + 1;
    const int height = area.bottom - area.top + 1;
    const TPoint corner(area.left, area.top);
    // An empty file name leaves the sprite unset. The slots rely on this, so that the background
    // can be seen around the item and in the empty slot.
    if (!active.empty()) {
      made.getLinkTarget(kElemButtonActiveSprite)
          .setNamedSprite(kElemSpriteSprite, wholePicture(active, width, height, corner));
    }
    if (!inactive.empty()) {
      made.getLinkTarget(kElemButtonInActiveSprite)
          .setNamedSprite(kElemSpriteSprite, wholePicture(inactive, width, height, corner));
    }
    return made;
  }

  TempFolder folder;
};

TEST_F(BagFrameTest, ABagShowsItsBackgroundItsSelectedCommandAndTheItemsInItsSlots) {
  ASSERT_TRUE(gGameController->openGame(&gWindowState, DEMO_GAME_DIR "demo.qar", false));
  ASSERT_TRUE(gGameController->initialize(nullptr, ""));
  keepMesaDriverLoaded();
  TGameController& game = *gGameController;
  const TDataHandle& root = game.getAdventure().getRoot();

  const TDataHandle record = create(table::kBags, root, kElemBagLinks, "Inventory");
  record.setNamedSprite(kElemBagSprite, wholePicture(picture("bag.png", 640, 80, 0x404040), 640, 80, TPoint(0, 0)));
  const std::string on = picture("on.png", 40, 40, 0xE02020);
  const std::string off = picture("off.png", 40, 40, 0x2020E0);
  const TDataHandle look = button(record, "Look", 3, TRect(10, 20, 49, 59), on, off);
  button(record, "Take", 3, TRect(60, 20, 99, 59), on, off);
  button(record, "Slot0", 0, TRect(200, 20, 239, 59), "", "");
  button(record, "Slot1", 0, TRect(250, 20, 289, 59), "", "");
  // The link has to exist before the bag is loaded, because load selects the standard command.
  // Look therefore shows its red picture and Take its blue one.
  game.getAdventure().setLink(record, kElemBagStandardCommand, look);

  const TDataHandle store = create(table::kScreens, root, kElemScreenLinks, "Store");
  // A name the demo's archive does not hold: its entries come first.
  const std::string keyPicture = picture("slot_key.png", 20, 10, 0xE0E020);
  const TDataHandle key = create(table::kObjects, store, kElemScreenObjects, "Key");
  key.getLinkTarget(kElemObjectSprite).setNamedSprite(kElemSpriteSprite, wholePicture(keyPicture, 20, 10, TPoint(0, 0)));

  {
    TBag bag;
    bag.setGame(&game);
    bag.load(record);
    // The bag fills the bottom 80 rows of the 640 by 480 frame. A button's row 20 in the record
    // thus appears at row 420 of the window.
    bag.setRect(0, 400, 640, 80);
    TItem item(key, &game);
    // The item takes the first slot, x 200 to 239 and y 420 to 459. Centred there, its 20 by 10
    // picture covers x 210 to 229 and y 435 to 444, so (220, 440) lies on it and (205, 425) beside
    // it.
    bag.addItem(&item);

    ASSERT_TRUE(gGraphicsDevice->beginScene());
    gGraphicsDevice->clear();
    bag.draw();
    const TFrame frame = readBackFrame(640, 480);
    gGraphicsDevice->endScene();

    const struct {
      TPoint at;
      uint32_t colour;
      const char* what;
    } expected[] = {
        {TPoint(5, 405), 0x404040, "background"},
        {TPoint(30, 440), 0xE02020, "the selected command"},
        {TPoint(80, 440), 0x2020E0, "the other command"},
        {TPoint(220, 440), 0xE0E020, "the item, centred in the first slot"},
        {TPoint(205, 425), 0x404040, "the slot beside the item"},
        {TPoint(270, 440), 0x404040, "the empty slot"},
    };
    for (const auto& e : expected) {
      // The mask drops the top byte, so that only the three colour bytes are compared.
      EXPECT_TRUE(nearColor(frame.at(e.at.x, e.at.y) & 0xFFFFFF, e.colour))
          << e.what << ": " << std::hex << (frame.at(e.at.x, e.at.y) & 0xFFFFFF);
    }
    // Above the bag nothing is drawn.
    EXPECT_FALSE(nearColor(frame.at(300, 200) & 0xFFFFFF, 0x404040));
  }
}

}  // namespace
