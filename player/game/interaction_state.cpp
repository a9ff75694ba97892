#include "player/game/interaction_state.h"

#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/scene/bag.h"
#include "player/scene/button_helpers.h"
#include "player/scene/object_table.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"

void TInteractionState::update() {
  mCurrent.kind = kInteractionNone;
  // A chosen item lasts until the next refresh; a picked one stays.
  if (!mCurrent.itemPicked) mCurrent.item.release();
  mCurrent.person = nullptr;
  mCurrent.screen = nullptr;
  mCurrent.commandBag = nullptr;
  mCurrent.itemBag = nullptr;
  if (!mGame) {
    mCurrent.command.release();
    return;
  }
  TScreen& screen = mGame->getScreen();
  mCurrent.screen = &screen;
  TPerson* person = mGame->getCurrentPerson();
  if (person && person->getScreen() == screen.getRecord()) mCurrent.person = person;
  if (mCurrent.person) {
    TBag& interface = mCurrent.person->getInterfaceBag();
    mCurrent.commandBag = interface.getRecord().isEmpty() ? nullptr : &interface;
    mCurrent.itemBag = mCurrent.person->getActiveBag();
  }
  if (mCurrent.commandBag) {
    mCurrent.command = mCurrent.commandBag->getActiveCommand();
  } else {
    mCurrent.command.release();
  }
}

void TInteractionState::fire(TInteractionKind kind) {
  mCurrent.kind = kind;
  if (mHovered) mHovered->handleInteraction(mCurrent, mGame);
}

void TInteractionState::setHoverElement(TElement* element) {
  if (element == mHovered) return;
  TInteraction copy = mCurrent;
  if (mHovered) {
    copy.kind = kInteractionLeave;
    mHovered->handleInteraction(copy, mGame);
  }
  if (element) {
    copy.kind = kInteractionEnter;
    element->handleInteraction(copy, mGame);
  }
  mHovered = element;
}

void TInteractionState::forgetElement(const TDataHandle& record) {
  if (mHovered && mHovered->getRecord() == record) mHovered = nullptr;
  if (mSaved && mSaved->getRecord() == record) mSaved = nullptr;
}

void TInteractionState::forgetElement(const TElement* element) {
  if (mHovered == element) mHovered = nullptr;
  if (mSaved == element) mSaved = nullptr;
}

bool TInteractionState::isEmpty() const { return !mHovered || mHovered->getRecord().isEmpty(); }

bool TInteractionState::isWalkTarget() const {
  return mHovered && mCurrent.commandBag && mHovered->isWalkable() && isStandardCommandButton(mCurrent.command) &&
         !mCurrent.itemPicked;
}

void TInteractionState::getHoverObject(TDataHandle& out) const {
  if (mHovered) {
    out = mHovered->getRecord();
  } else {
    out.release();
  }
}

void TInteractionState::restoreHover() {
  mHovered = mSaved;
  mCurrent.kind = kInteractionLeftClick;
  if (mHovered) mHovered->handleInteraction(mCurrent, mGame);
}

void TInteractionState::setItem(const TDataHandle& item, bool picked) {
  mCurrent.item = item;
  mCurrent.itemPicked = picked && !item.isEmpty();
  TCursorManager* cursor = mGame ? mGame->getCursorLayer() : nullptr;
  if (!cursor) return;
  // Nothing picked up is nothing to drag: a dragged empty item could never
  // be dropped again (dropping asks for a picked item).
  if (mCurrent.itemPicked) {
    cursor->startDrag(item, mGame);
  } else {
    cursor->stopDrag();
  }
}

void TInteractionState::releaseItem(const TDataHandle& item) {
  if (!(mCurrent.item == item)) return;
  mCurrent.item.release();
  if (mCurrent.itemPicked && mGame && mGame->getCursorLayer()) mGame->getCursorLayer()->stopDrag();
  mCurrent.itemPicked = false;
}

bool TInteractionState::dropItem(bool onlyIfPicked) {
  if (onlyIfPicked && !mCurrent.itemPicked) return false;
  mCurrent.item.release();
  if (mCurrent.itemPicked && mGame && mGame->getCursorLayer()) mGame->getCursorLayer()->stopDrag();
  mCurrent.itemPicked = false;
  return true;
}

void TInteractionState::getUseMode(TUseMode& mode) const {
  const TDataHandle& command = mCurrent.command;
  // Without a command (a game without an interface bag) persons are found as
  // objects are, all but the current person, as with a command that may not
  // be used on its own person.
  const int use = command.isEmpty() ? 0 : command.getInt(kElemButtonUse);
  switch (use) {
    case 0: mode.objects = mode.persons = true; break;
    case 1:
      mode.objects = false;
      mode.persons = true;
      break;
    case 2:
      mode.objects = true;
      mode.persons = false;
      break;
    default: return;
  }
  // A command cannot be used on the person who uses it unless it says so.
  if (use != 2 && !command.getBool(kElemButtonUseOnOwnPerson)) {
    TPerson* person = mGame ? mGame->getCurrentPerson() : nullptr;
    if (person) {
      mode.excludedPerson = person->getRecord();
    } else {
      mode.excludedPerson.release();
    }
  }
}

void TInteractionState::saveDestination() { mDestination = mCurrent; }

void TInteractionState::executeDestination(TElement* element) {
  if (!element) return;
  mCurrent.itemPicked = mDestination.itemPicked;
  mCurrent.command = mDestination.command;
  mCurrent.item = mDestination.item;
  mCurrent.kind = mDestination.kind;
  element->handleInteraction(mCurrent, mGame);
  update();
}

void TInteractionState::onPersonArrived(TPerson* person, const TDataHandle& object) {
  if (!mGame || !mCurrent.person || mCurrent.person != person) return;
  executeDestination(mGame->getScreen().findElement(object));
}

void TInteractionState::storeDestination() {
  if (!mGame) return;
  const TDataHandle& root = mGame->getAdventure().getRoot();
  root.setLink(kElemGameDestinationCommand, mDestination.command);
  root.setLink(kElemGameDestinationItem, mDestination.item);
  root.setBool(kElemGameDestinationItemPicked, mDestination.itemPicked);
  root.setLink(kElemGameSavedObject, mSaved ? &mSaved->getRecord() : nullptr);
}

void TInteractionState::restoreDestination() {
  if (!mGame) return;
  const TDataHandle& root = mGame->getAdventure().getRoot();
  mDestination.command = root.getLink(kElemGameDestinationCommand);
  mDestination.item = root.getLink(kElemGameDestinationItem);
  mDestination.itemPicked = root.getBool(kElemGameDestinationItemPicked);
  // The save holds no kind: a controller that has replayed no walk yet
  // would replay the walk it loads as no interaction at all, and the
  // object is never taken or used.  A walk is started by a click.
  if (mDestination.kind == kInteractionNone) mDestination.kind = kInteractionLeftClick;
  const TDataHandle& saved = root.getLink(kElemGameSavedObject);
  // An empty record would find an element without one (a savegame area).
  mSaved = saved.isEmpty() ? nullptr : mGame->findElement(saved);
}

std::string TInteractionState::getActionText() const {
  if (mGame && mGame->getScreen().getRecord().getBool(kElemScreenMenu)) return std::string();
  std::string text = buttonNameText(mCurrent.command);
  if (!text.empty()) text += ' ';
  if (!mCurrent.item.isEmpty() && !mCurrent.itemPicked) {
    text += objectDisplayName(mCurrent.item);
    text += ' ';
    text += buttonConjunctionText(mCurrent.command);
    text += ' ';
  }
  const TElement* named = mSaved && !mSaved->getRecord().isEmpty() ? mSaved : mHovered;
  if (named) text += named->getName();
  return text;
}
