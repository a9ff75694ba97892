// A person's interface and inventory bags, where they are placed on the
// window, and the items the person carries.
#include <algorithm>
#include <utility>

#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/scene/bag_docking.h"
#include "player/scene/item.h"
#include "player/scene/person.h"

// Loads a person's two bags, docks them on the window and owns the carried items. mItems holds
// each TItem from its creation in addItem to its deletion in removeItem, while the bags get plain
// pointers to it. mActiveBag, chosen in setInventory, decides which bag takes new items. Items are
// found by record, and addItem refuses a record already carried.
void TPerson::setInterface(const TDataHandle& bag) {
  if (bag.isEmpty()) {
    mInterfaceBag.clear();
    if (mGame) mGame->clearInteraction();
    return;
  }
  if (bag == mInterfaceBag.getRecord()) return;
  mRecord.setLink(kElemPersonCurrentInterface, bag);
  mInterfaceBag.load(bag);
  if (mGame) mGame->updateBagLayers(true);
  if (mGame) mGame->clearInteraction();
}

void TPerson::setInventory(const TDataHandle& bag) {
  if (bag.isEmpty()) {
    mInventoryBag.clear();
    if (mGame) mGame->clearInteraction();
    return;
  }
  // A Bag that serves as the interface is not loaded a second time.
  if (bag == mInterfaceBag.getRecord()) return;
  mRecord.setLink(kElemPersonCurrentInventory, bag);
  mInventoryBag.load(bag);
  // Without a loaded inventory the interface bag takes the items.
  mActiveBag = mInventoryBag.getRecord().isEmpty() ? &mInterfaceBag : &mInventoryBag;
  if (mGame) mGame->updateBagLayers(true);
  if (mGame) mGame->clearInteraction();
}

void TPerson::showInterface(bool show) {
  mInterfaceBag.setVisible(show);
  if (mGame) mGame->updateBagLayers(true);
}

void TPerson::showInventory(bool show) {
  mInventoryBag.setVisible(show);
  if (mGame) mGame->updateBagLayers(true);
}

void TPerson::updateBagConditions() {
  if (mGame) mGame->setBagLayers(&mInterfaceBag, &mInventoryBag);
  mInventoryBag.updateConditions();
  mInterfaceBag.updateConditions();
}

// width and height come in as the full size; all four references go out as the area after docking.
// With no bag docked, the size comes back unchanged.
void TPerson::placeBags(bool showInterface, bool showInventory, bool atCursor, int& width, int& height, int& left,
                        int& top) {
  TGameArea area{width, height, 0, 0};
  TPoint mouse(0, 0);
  if (mGame) mGame->getMousePosition(mouse.x, mouse.y);
  bool textRect = false;
  const std::pair<TBag*, bool> bags[] = {{&mInterfaceBag, showInterface}, {&mInventoryBag, showInventory}};
  for (const auto& [bag, shown] : bags) {
    if (bag->getRecord().isEmpty() || !bag->isVisible() || !shown) continue;
    // Both bags are given the full size but share one area, so the inventory meets it as the
    // interface left it.
    dockBag(*bag, width, height, atCursor, mouse, area);
    textRect = textRect || bag->hasTextRect();
  }
  width = area.width;
  height = area.height;
  left = area.left;
  top = area.top;
  if (mGame) mGame->setActionTextEnabled(!textRect);
}

TItem* TPerson::findItem(const TDataHandle& object) const {
  for (TItem* item : mItems) {
    if (item->getRecord() == object) return item;
  }
  return nullptr;
}

void TPerson::addItem(const TDataHandle& object) {
  if (object.isEmpty() || findItem(object)) return;
  auto* item = new TItem(object, mGame);
  mItems.push_back(item);
  mActiveBag->addItem(item);
}

void TPerson::removeItem(const TDataHandle& object) {
  TItem* item = findItem(object);
  if (!item) return;
  // Pointers to the item are dropped before the delete: the interaction's, both bags', then the
  // one in mItems.
  if (mGame) mGame->getInteraction().forgetElement(item);
  // Both bags: the active bag may have changed since the item was added.
  mInterfaceBag.removeItem(item);
  mInventoryBag.removeItem(item);
  mItems.erase(std::find(mItems.begin(), mItems.end(), item));
  delete item;
}

void TPerson::removeAllItems() {
  while (!mItems.empty()) removeItem(mItems.back()->getRecord());
}

void TPerson::giveAllItemsTo(TPerson* other) {
  if (!other || other == this) return;
  // The receiver builds its own TItem from the record. One it already carries is not doubled, yet
  // still leaves this person.
  for (TItem* item : mItems) other->addItem(item->getRecord());
  removeAllItems();
}

bool TPerson::receiveItem(TInteraction& interaction) {
  TPerson* giver = interaction.person;
  if (!giver || giver == this || mActiveBag->getRecord().isEmpty()) return false;
  // Copied first, because removeItem makes the interaction forget the item before addItem needs
  // its record.
  const TDataHandle item = interaction.item;
  giver->removeItem(item);
  addItem(item);
  return true;
}
