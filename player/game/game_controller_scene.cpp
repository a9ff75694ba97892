// The controller's services for the scene: bag layers and the scene's view
// rectangle, the camera on the current person, finding persons and
// elements, music, and the conversation the menu screens hide.
#include <algorithm>

#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/media/sound_manager.h"
#include "player/scene/bag.h"
#include "player/scene/person.h"

void TGameController::clearInteraction() {
  setActionText("");
  mInteraction.update();
  mInteraction.clearSaved();
  mInteraction.dropItem(true);
}

void TGameController::updateBagLayers(bool atCursor) {
  if (mBagsHidden || mScreen.isMenu()) {
    mInterfaceBagLayer = nullptr;
    mInventoryBagLayer = nullptr;
  } else {
    mInterfaceBagLayer = mInterfaceBag;
    mInventoryBagLayer = mInventoryBag;
  }
  layoutSceneView(atCursor);
}

void TGameController::layoutSceneView(bool) {
  int width = 0;
  int height = 0;
  getScreenSize(width, height);
  // The bags of the current person are cut out of this area once bags can
  // be placed.
  const TRect area(0, 0, width, height);
  mScreen.setRect(area.left, area.top, area.right - area.left, area.bottom - area.top);
  const TPointF scroll = mScreen.getScrollPositionF();
  mScreen.setScrollX(scroll.x);
  mScreen.setScrollY(scroll.y);
}

void TGameController::setBagLayers(TBag* interfaceBag, TBag* inventoryBag) {
  mInterfaceBag = interfaceBag;
  mInventoryBag = inventoryBag;
  mInterfaceBagLayer = interfaceBag;
  mInventoryBagLayer = inventoryBag;
}

void TGameController::scrollToCurrentPerson() {
  if (!mCurrentPerson || !(mCurrentPerson->getScreen() == mScreen.getRecord())) return;
  const TPoint& position = mCurrentPerson->getPosition();
  if (position == TPoint(-1, -1)) return;
  int spriteWidth = 0;
  int spriteHeight = 0;
  mCurrentPerson->getSpriteSize(spriteWidth, spriteHeight);
  mScreen.setScrollX(static_cast<float>(position.x - mScreen.getViewWidth() / 2));
  mScreen.setScrollY(static_cast<float>(position.y - spriteHeight / 2 - mScreen.getViewHeight() / 2));
  mHorizontalFollow = 0;
  mVerticalFollow = 0;
}

TPerson* TGameController::findPerson(const TDataHandle& person) const {
  if (person.isEmpty()) return nullptr;
  const auto found = std::find_if(mPersons.begin(), mPersons.end(),
                                  [&person](const TPerson* candidate) { return candidate->getRecord() == person; });
  return found == mPersons.end() ? nullptr : *found;
}

TPerson* TGameController::findPersonOrCurrent(const TDataHandle& person) const {
  TPerson* found = findPerson(person);
  return found ? found : mCurrentPerson;
}

TElement* TGameController::findElementAtMouse() {
  if (mLastMouse == TPoint(-1, -1)) return nullptr;
  if (!mInterfaceBagUnderMouse.isEmpty() && mInterfaceBag) return mInterfaceBag->elementAt(mLastMouse);
  if (!mInventoryBagUnderMouse.isEmpty() && mInventoryBag) return mInventoryBag->elementAt(mLastMouse);
  return mScreen.elementAt(mLastMouse);
}

TElement* TGameController::findElement(const TDataHandle& record) {
  if (TElement* element = mScreen.findElement(record)) return element;
  if (TPerson* person = findPerson(record)) return person;
  if (mInterfaceBag) {
    if (TElement* element = mInterfaceBag->findElement(record)) return element;
  }
  if (mInventoryBag) return mInventoryBag->findElement(record);
  return nullptr;
}

void TGameController::collectWalkingSounds(std::vector<std::string>& files) const {
  for (const TPerson* person : mPersons) {
    if (!(person->getScreen() == mScreen.getRecord())) continue;
    const TFilePath& sound = person->getRecord().getPath(kElemPersonWalkingSound);
    if (!sound.isEmpty()) files.push_back(sound.getFullText());
  }
}

void TGameController::playBackgroundMusic(const std::string& file, int balance, int volume) {
  if (!mSoundManager) return;
  mSoundManager->playMusic(file, balance, volume * getMusicVolume() / 100, volume);
}

const TDataHandle& TGameController::getCurrentDialog() const { return mDialogBox.getDialog(); }

void TGameController::startDialog(const TDataHandle& dialog) {
  if (mDialogBox.isOpen()) return;
  if (mCurrentPerson) {
    mCursorLayer->selectCursorKeepState(mCurrentPerson->getRecord().getLink(kElemPersonDialogCursor).getKey().objectId,
                                        true);
  }
  mDialogBox.open(dialog);
}

void TGameController::endDialog() {
  mDialogBox.close();
  if (!mCurrentPerson) return;
  const TDataHandle& command = mCurrentPerson->getInterfaceBag().getActiveCommand();
  if (!command.isEmpty()) mCursorLayer->selectCursor(false, command.getKey().objectId, false);
}
