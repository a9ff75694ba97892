// A bag whose background is a cut of a larger sheet, docked at the top of
// the window: the mouse finds the bag, its buttons and its items exactly
// where the background is drawn, wherever the cut lies in the sheet, and
// the scene below the bag is the scene's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/interaction_state.h"
#include "player/game/table_ids.h"
#include "player/scene/bag.h"
#include "player/scene/button_kinds.h"
#include "player/scene/screen.h"
#include "tests/game/controller_fixture.h"

namespace {

class BagCutHitTest : public ControllerTest {
 protected:
  // A Button of the bag of that ButtonAction, hit inside the rectangle.
  TDataHandle button(const TDataHandle& bag, const std::string& name, int kind, const TRect& area) {
    const TDataHandle made = create(table::kButtons, bag, kElemBagButtons, name);
    made.setInt(kElemButtonAction, kind);
    made.setPointList(kElemButtonPolygon, {TPoint(area.left, area.top), TPoint(area.right, area.top),
                                           TPoint(area.right, area.bottom), TPoint(area.left, area.bottom)});
    return made;
  }
  bool bagUnderMouse(const TPoint& at) {
    controller->onMouseMove(at.x, at.y);
    return !controller->getBagUnderMouse().isEmpty();
  }
  std::string hoveredName(const TPoint& at) {
    controller->onMouseMove(at.x, at.y);
    const TElement* hovered = controller->getInteraction().getHoverElement();
    return hovered ? hovered->getRecord().getName() : "none";
  }
  // A left click there on a standing hero: whether the hero walks.
  bool clickWalks(const TPoint& at) {
    hero->finishWalk();
    controller->onMouseMove(at.x, at.y);
    controller->onMouseClick(at.x, at.y, 0);
    return hero->isWalking();
  }
};

TEST_F(BagCutHitTest, TheBagItsButtonsAndItsItemsAreHitWhereTheBackgroundIsDrawnWhereverTheCutLies) {
  // A sheet of 800 x 200; the bag shows 640 x 80 of it.
  const std::string sheet = picture("sheet.png", 800, 200, 0x203040, 0x8090A0);
  const TDataHandle key = object(hall, "Key", 0, TRect(0, 0, 9, 9));
  key.getLinkTarget(kElemObjectSprite)
      .setNamedSprite(kElemSpriteSprite, wholePicture(picture("key.png", 20, 20, 0xE0E020, 0xE0E020), 20, 20,
                                                      TPoint(0, 0)));
  const struct {
    const char* what;
    TRect cut;
    TPoint position;  // of the background within the bag
    bool mirrored;
    TRect drawn;  // where the background shows in the window
  } cases[] = {
      {"the sheet's first strip", TRect(0, 0, 639, 79), TPoint(0, 0), false, TRect(0, 0, 639, 79)},
      {"a strip lower in the sheet", TRect(0, 100, 639, 179), TPoint(0, 0), false, TRect(0, 0, 639, 79)},
      {"a lower strip mirrored", TRect(0, 100, 639, 179), TPoint(0, 0), true, TRect(0, 0, 639, 79)},
      {"a strip at the sheet's bottom right", TRect(160, 120, 799, 199), TPoint(0, 0), false, TRect(0, 0, 639, 79)},
      // Moved within the bag's own 640 x 80: what passes its edges is cut off.
      {"a lower strip moved in the bag", TRect(0, 100, 639, 179), TPoint(20, 10), false, TRect(20, 10, 639, 79)},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TDataHandle record = create(table::kBags, root(), kElemBagLinks, "Bag" + std::to_string(made++));
    TNamedSprite background = wholePicture(sheet, 800, 200, c.position);
    background.setRect(c.cut);
    background.setMirrored(c.mirrored);
    record.setNamedSprite(kElemBagSprite, background);
    record.setInt(kElemBagDisplacement, 0);  // docked at the top
    const TDataHandle look = button(record, "Look", 3, TRect(100, 20, 139, 59));
    button(record, "Take", 3, TRect(160, 20, 199, 59));
    button(record, "Slot", 0, TRect(300, 20, 339, 59));
    record.setLink(kElemBagStandardCommand, look);
    hero->placeOnScreen(room, TPoint(300, 200), -1);
    hero->removeAllItems();
    hero->setInterface(record);
    hero->addItem(key);
    hero->updateBagConditions();
    controller->updateBagLayers(false);
    TBag& bag = *controller->getInterfaceBag();
    ASSERT_EQ(bag.getOrigin(), TPoint(0, 0));
    ASSERT_EQ(controller->getScreen().getOrigin(), TPoint(0, 80));

    env.device().clearCalls();
    bag.draw();
    const std::vector<TRecordedCall> draws = env.device().callsNamed("drawSprite");
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(describeRect(draws.front().destination), describeRect(c.drawn)) << "the background";
    const TRect& d = c.drawn;

    for (const TPoint& inside : {TPoint(d.left, d.top), TPoint(d.right, d.top), TPoint(d.left, d.bottom),
                                 TPoint(d.right, d.bottom), TPoint(250, 70)}) {
      EXPECT_TRUE(bagUnderMouse(inside)) << "drawn at " << inside.x << "," << inside.y;
    }
    EXPECT_FALSE(bagUnderMouse(TPoint(d.left, d.bottom + 1))) << "the scene right below the bag";
    EXPECT_FALSE(bagUnderMouse(TPoint(300, 130))) << "the scene further below";
    if (d.left > 0) {
      EXPECT_FALSE(bagUnderMouse(TPoint(d.left - 1, d.top))) << "left of the background";
    }
    EXPECT_EQ(hoveredName(TPoint(180, 40)), "Take");
    EXPECT_EQ(hoveredName(TPoint(320, 40)), "Key") << "the item shown in the slot";

    // Clicks on the bag choose its command and never walk the hero; a
    // click below it walks.
    EXPECT_FALSE(clickWalks(TPoint(180, 40))) << "a click on Take";
    EXPECT_EQ(bag.getActiveCommand().getName(), "Take");
    EXPECT_FALSE(clickWalks(TPoint(250, 70))) << "a click on the background";
    EXPECT_TRUE(clickWalks(TPoint(300, 130))) << "a click on the floor below the bag";
    EXPECT_TRUE(controller->getBagUnderMouse().isEmpty());
  }
}

}  // namespace
