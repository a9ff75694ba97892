/*
 * Builds the data records a bag needs, so that tests can set up inventories without a game file.
 * Records for bags, buttons, conditions and objects are created below a parent and then filled in,
 * and the items made from objects stay in the fixture. The constructor creates the store screen
 * first, because item hangs its objects there, and gives the bag its controller.
 */
#include "tests/scene/bag_fixture.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"

BagTest::BagTest() {
  store = screen("Store");
  bag.setGame(controller.get());
}

BagTest::~BagTest() = default;

TDataHandle BagTest::bagRecord(const std::string& name, const std::string& file, int width, int height) {
  const TDataHandle made = create(table::kBags, root(), kElemBagLinks, name);
  made.setNamedSprite(kElemBagSprite, wholePicture(file, width, height, TPoint(0, 0)));
  made.setRect(kElemBagTextRect, TRect(-1, -1, -1, -1));
  return made;
}

TDataHandle BagTest::button(const TDataHandle& bag, const std::string& name, int kind, const TRect& area) {
  const TDataHandle made = create(table::kButtons, bag, kElemBagButtons, name);
  made.setInt(kElemButtonAction, kind);
  // A left edge of -1 stands for no area: the button then gets no polygon at all.
  if (area.left != -1) {
    made.setPointList(kElemButtonPolygon, {TPoint(area.left, area.top), TPoint(area.right, area.top),
                                           TPoint(area.right, area.bottom), TPoint(area.left, area.bottom)});
  }
  return made;
}

void BagTest::showButton(const TDataHandle& button, const TRect& area, const std::string& activeFile,
                         const std::string& inactiveFile) {
  // Right and bottom belong to the area, hence the + 1: 0 to 29 is 30 pixels wide.
  const int width = area.right - area.left + 1;
  const int height = area.bottom - area.top + 1;
  const TPoint corner(area.left, area.top);
  button.getLinkTarget(kElemButtonActiveSprite)
      .setNamedSprite(kElemSpriteSprite, wholePicture(activeFile, width, height, corner));
  button.getLinkTarget(kElemButtonInActiveSprite)
      .setNamedSprite(kElemSpriteSprite, wholePicture(inactiveFile, width, height, corner));
}

TDataHandle BagTest::enableWhen(const TDataHandle& button, bool value) {
  // The condition becomes a sibling of the button, under the same bag, and takes effect through
  // the link set below. Its name comes from the button's, so Back gets BackOn.
  const TDataHandle made = create(table::kConditions, button.getParent(), kElemBagConditions, button.getName() + "On");
  made.setBool(kElemConditionIsVariable, true);
  made.setBool(kElemConditionInitialValue, value);
  controller->getAdventure().setLink(button, kElemButtonCondition, made);
  return made;
}

TItem* BagTest::item(const std::string& name, const std::string& file, int width, int height) {
  const TDataHandle object = create(table::kObjects, store, kElemScreenObjects, name);
  if (!file.empty()) showPicture(object, file, width, height, TPoint(0, 0));
  // The fixture owns the item; the pointer returned is good as long as held keeps it, and adding
  // more items does not move it.
  held.push_back(std::make_unique<TItem>(object, controller.get()));
  return held.back().get();
}

std::vector<TItem*> BagTest::items(int count) {
  std::vector<TItem*> made;
  for (int i = 0; i < count; ++i) made.push_back(item("Item" + std::to_string(i)));
  return made;
}

TDataHandle BagTest::inventory(int slots, int step) {
  const TDataHandle made = bagRecord("Inventory");
  made.setInt(kElemBagScrollStepSize, step);
  button(made, "Back", 1, TRect(0, 0, 29, 79));
  // Slots are 40 pixels wide with gaps of 10: slot 0 covers 40 to 79, slot 1 covers 90 to 129. Up
  // to eleven fit; a twelfth would begin at 590 and reach into Forward, which starts at 610.
  for (int k = 0; k < slots; ++k) button(made, "Slot" + std::to_string(k), 0, TRect(40 + 50 * k, 10, 79 + 50 * k, 69));
  button(made, "Forward", 2, TRect(610, 0, 639, 79));
  return made;
}

std::string BagTest::activeItems() const {
  std::string text;
  const std::vector<TItem*>& listed = bag.getItems();
  for (size_t j = 0; j < listed.size(); ++j) {
    // Writes positions in the bag's list, not item names: with the first and third active the text
    // is "0 2", with none it is empty.
    if (listed[j]->isActive()) text += (text.empty() ? "" : " ") + std::to_string(j);
  }
  return text;
}
