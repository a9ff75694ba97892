// A person's bags: which bag is set and holds the items, where the bags are
// docked on the window and what is left to the scene, and items moving
// between bags and persons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/bag.h"
#include "player/scene/bag_docking.h"
#include "player/scene/item.h"
#include "player/scene/person.h"
#include "tests/scene/scene_fixture.h"

namespace {

// Checks how a person's interface and inventory bags are placed on the window, which of them takes
// new items, and how items pass between two persons. The constructor only makes the records; a
// test calls start to link the bags and create the persons, and hero and buddy are null until
// then. Placement works on a game area that starts as the whole window and is narrowed by the
// docked bags. Items are held by the person and shown in a bag, so the tests look at both lists.
class PersonBagsTest : public SceneTest {
 protected:
  PersonBagsTest() {
    room = screen("Room");
    const TDataHandle start = object(room, "Start", 0, TRect(0, 0, 9, 9), TPoint(200, 300));
    heroRecord = person("Hero", start);
    friendRecord = person("Friend", start);
    interfaceRecord = bag("Interface");
    inventoryRecord = bag("Inventory");
    const TDataHandle store = screen("Store");
    key = object(store, "Key", 0, TRect(0, 0, 9, 9));
    coin = object(store, "Coin", 0, TRect(0, 0, 9, 9));
  }
  TDataHandle bag(const std::string& name) { return create(table::kBags, root(), kElemBagLinks, name); }
  // The links are set before makePersons so that the hero is created with its bags. The friend
  // gets none, which the tests of giving items rely on.
  void start(bool withInventory) {
    controller->getAdventure().setLink(heroRecord, kElemPersonCurrentInterface, interfaceRecord);
    if (withInventory) controller->getAdventure().setLink(heroRecord, kElemPersonCurrentInventory, inventoryRecord);
    makePersons();
    hero = personOf(heroRecord);
    buddy = personOf(friendRecord);
  }
  // The bags are placed by changing the area's four values in place. Left and top begin at -1, a
  // value no case expects, so a placement that forgot to write them would be noticed.
  TGameArea place(bool atCursor) {
    TGameArea area{640, 480, -1, -1};
    hero->placeBags(true, true, atCursor, area.width, area.height, area.left, area.top);
    return area;
  }

  TDataHandle room, heroRecord, friendRecord, interfaceRecord, inventoryRecord, key, coin;
  TPerson* hero = nullptr;
  TPerson* buddy = nullptr;
};

TEST_F(PersonBagsTest, EachDisplacementModePlacesTheBagAndLeavesTheRestOfTheWindowToTheScene) {
  // A size other than zero decides what the scene loses, but not where the bag sits. With mode 1
  // and size 90 the bag of height 80 stays at 480 - 80 = 400, while the scene keeps 480 - 90 =
  // 390. Mode 3 with size 120 likewise puts the bag at 640 - 100 = 540 and leaves 520. Modes 4 and
  // 7 take nothing from the scene.
  const struct {
    int mode;
    int size;
    int width, height;  // of the bag's view
    TPoint origin;
    TGameArea area;
  } cases[] = {
      {0, 0, 640, 80, TPoint(0, 0), {640, 400, 0, 80}},
      {0, 100, 640, 80, TPoint(0, 0), {640, 380, 0, 100}},
      {1, 0, 640, 80, TPoint(0, 400), {640, 400, 0, 0}},  // its own height without a size
      {1, 90, 640, 80, TPoint(0, 400), {640, 390, 0, 0}},
      {2, 0, 100, 480, TPoint(0, 0), {540, 480, 100, 0}},
      {3, 120, 100, 480, TPoint(540, 0), {520, 480, 0, 0}},
      {4, 0, 200, 100, TPoint(30, 40), {640, 480, 0, 0}},
      {7, 0, 200, 100, TPoint(0, 0), {640, 480, 0, 0}},
  };
  start(false);
  TBag& interface = hero->getInterfaceBag();
  interfaceRecord.setPoint(kElemBagOffset, TPoint(30, 40));
  for (const auto& c : cases) {
    interfaceRecord.setInt(kElemBagDisplacement, c.mode);
    interfaceRecord.setInt(kElemBagSize, c.size);
    // The same bag serves all cases, so its rectangle is reset each time. Starting outside the
    // window at -5 shows that an expected origin of (0, 0) was really set.
    interface.setRect(-5, -5, c.width, c.height);
    const TGameArea area = place(false);
    EXPECT_EQ(interface.getOrigin(), c.origin) << "mode " << c.mode << " size " << c.size;
    // Docking moves the bag without stretching or cutting its view.
    EXPECT_EQ(interface.getViewWidth(), c.width);
    EXPECT_EQ(area.width, c.area.width) << "mode " << c.mode;
    EXPECT_EQ(area.height, c.area.height) << "mode " << c.mode;
    EXPECT_EQ(area.left, c.area.left) << "mode " << c.mode;
    EXPECT_EQ(area.top, c.area.top) << "mode " << c.mode;
  }
}

TEST_F(PersonBagsTest, AFloatingBagFollowsTheCursorInsideTheWindowOrStaysWhereItIs) {
  start(false);
  TBag& interface = hero->getInterfaceBag();
  interfaceRecord.setInt(kElemBagDisplacement, 5);
  interfaceRecord.setPoint(kElemBagOffset, TPoint(10, 20));
  interface.setRect(0, 0, 200, 100);
  env.state.mouseX = 300;
  env.state.mouseY = 200;
  place(true);
  // The offset is taken from the cursor's position: 300 - 10 = 290 and 200 - 20 = 180.
  EXPECT_EQ(interface.getOrigin(), TPoint(290, 180));
  // Near the right and bottom edges it is pushed back inside.
  env.state.mouseX = 630;
  env.state.mouseY = 470;
  place(true);
  // The cursor alone would give (620, 450); the limits are 640 - 200 = 440 and 480 - 100 = 380.
  EXPECT_EQ(interface.getOrigin(), TPoint(440, 380));
  env.state.mouseX = 2;
  env.state.mouseY = 3;
  place(true);
  // Here 2 - 10 and 3 - 20 are both negative and end at zero.
  EXPECT_EQ(interface.getOrigin(), TPoint(0, 0));
  // Not at the cursor: where it is.
  interface.setRect(100, 50, 200, 100);
  const TGameArea area = place(false);
  EXPECT_EQ(interface.getOrigin(), TPoint(100, 50));
  EXPECT_EQ(area.width, 640);
  EXPECT_EQ(area.height, 480);
}

TEST_F(PersonBagsTest, BothBagsAtOneEdgeShrinkTheAreaTwiceAndHiddenBagsTakeNothing) {
  start(true);
  for (const TDataHandle& record : {interfaceRecord, inventoryRecord}) {
    record.setInt(kElemBagDisplacement, 1);
    record.setInt(kElemBagSize, 0);
  }
  hero->getInterfaceBag().setRect(0, 0, 640, 80);
  hero->getInventoryBag().setRect(0, 0, 640, 60);
  TGameArea area = place(false);
  EXPECT_EQ(area.height, 480 - 80 - 60);
  // The inventory touches the window's bottom edge, 480 - 60 = 420, although both heights are
  // taken from the area.
  EXPECT_EQ(hero->getInventoryBag().getOrigin(), TPoint(0, 420));

  hero->showInventory(false);
  EXPECT_FALSE(hero->isInventoryShown());
  area = place(false);
  EXPECT_EQ(area.height, 400);
  // placeBags narrows the values it is handed, so a further call needs a fresh area; the previous
  // one has already lost 80.
  area = TGameArea{640, 480, 0, 0};
  // With the first flag off the interface is left out as well, and the inventory is still hidden,
  // so the full height remains.
  hero->placeBags(false, true, false, area.width, area.height, area.left, area.top);
  EXPECT_EQ(area.height, 480);
}

TEST_F(PersonBagsTest, ABagWithItsOwnTextRectangleSwitchesTheActionTextLineOff) {
  start(true);
  inventoryRecord.setRect(kElemBagTextRect, TRect(0, 0, 100, 20));
  // start loaded this bag before the rectangle was set, so it is loaded again before the
  // placement.
  hero->getInventoryBag().load(inventoryRecord);
  place(false);
  EXPECT_FALSE(controller->isActionTextEnabled());
  hero->showInventory(false);
  // The text line is switched by placing the bags, so hiding the inventory is followed by another
  // placement.
  place(false);
  EXPECT_TRUE(controller->isActionTextEnabled());
}

TEST_F(PersonBagsTest, TheInventoryHoldsTheItemsWhenItHasABagAndTheInterfaceIsNeverLoadedTwice) {
  start(false);
  EXPECT_EQ(hero->getActiveBag(), &hero->getInterfaceBag());
  EXPECT_EQ(hero->getInterfaceBag().getRecord(), interfaceRecord);
  hero->setInventory(inventoryRecord);
  EXPECT_EQ(hero->getActiveBag(), &hero->getInventoryBag());
  // The choice is also written to the person's record, not just kept in the bag.
  EXPECT_EQ(heroRecord.getLink(kElemPersonCurrentInventory), inventoryRecord);
  hero->addItem(key);

  // The interface's Bag as inventory: nothing changes.
  hero->setInventory(interfaceRecord);
  EXPECT_EQ(heroRecord.getLink(kElemPersonCurrentInventory), inventoryRecord);
  EXPECT_EQ(hero->getInventoryBag().getRecord(), inventoryRecord);

  // An empty inventory clears the bag; the items stay where they are.
  hero->setInventory(TDataHandle());
  // Clearing the inventory does not make the interface the active bag again.
  EXPECT_EQ(hero->getActiveBag(), &hero->getInventoryBag());
  EXPECT_EQ(hero->getInventoryBag().getItems().size(), 1u);

  hero->setInterface(TDataHandle());
  EXPECT_TRUE(hero->getInterfaceBag().getActiveCommand().isEmpty());
}

TEST_F(PersonBagsTest, ItemsLeaveBothBagsAndMoveBetweenPersons) {
  start(false);
  hero->addItem(key);
  hero->addItem(key);  // once only
  ASSERT_EQ(hero->getItems().size(), 1u);
  EXPECT_EQ(hero->getInterfaceBag().getItems().size(), 1u);

  // The active bag changes after the key was added: removing it leaves no
  // bag pointing at the deleted item.
  hero->setInventory(inventoryRecord);
  // The coin goes to the inventory, now the active bag, while the key is still in the interface.
  // Removing the key must therefore look beyond the active bag.
  hero->addItem(coin);
  EXPECT_EQ(hero->getInventoryBag().getItems().size(), 1u);
  hero->removeItem(key);
  EXPECT_TRUE(hero->getInterfaceBag().getItems().empty());
  ASSERT_EQ(hero->getItems().size(), 1u);
  EXPECT_EQ(hero->getItems()[0]->getRecord(), coin);

  // Giving everything to oneself keeps everything.
  hero->addItem(key);
  // Giver and receiver share one item list here, so the transfer must neither lose nor double the
  // key and the coin.
  hero->giveAllItemsTo(hero);
  EXPECT_EQ(hero->getItems().size(), 2u);
  hero->giveAllItemsTo(buddy);
  EXPECT_TRUE(hero->getItems().empty());
  EXPECT_TRUE(hero->getInventoryBag().getItems().empty());
  // The friend has no bag at all and still gets both items: giving everything does not ask for
  // one, unlike receiveItem in the next test.
  EXPECT_EQ(buddy->getItems().size(), 2u);
}

TEST_F(PersonBagsTest, APersonReceivesAHeldItemOnlyFromAnotherOneAndIntoABag) {
  start(false);
  hero->addItem(key);
  TInteraction given;
  given.person = hero;
  given.item = key;
  // The friend has no Bag for items.
  EXPECT_FALSE(buddy->receiveItem(given));
  // A refused transfer leaves the item with its holder.
  EXPECT_EQ(hero->getItems().size(), 1u);
  buddy->setInterface(interfaceRecord);
  // The hero is both giver and receiver here, so this is refused although it has a bag.
  EXPECT_FALSE(hero->receiveItem(given));
  EXPECT_TRUE(buddy->receiveItem(given));
  EXPECT_TRUE(hero->getItems().empty());
  ASSERT_EQ(buddy->getItems().size(), 1u);
  EXPECT_EQ(buddy->getItems()[0]->getRecord(), key);
}

}  // namespace
