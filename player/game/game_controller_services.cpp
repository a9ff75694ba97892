// The controller's services for scripts: conditions, persons, the camera,
// the interaction state and save-game tests.
#include <algorithm>

#include "player/game/action_part_commands.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/scene/bag.h"
#include "player/scene/person.h"

// A bag is refreshed only while its layer pointer is set. updateBagLayers clears both pointers
// while bags are hidden or a menu is open, so the conditions of an unseen bag are left as they
// were.
void TGameController::refreshConditions() {
  mScreen.updateObjectConditions();
  if (mInventoryBag && mInventoryBagLayer) mInventoryBag->updateConditions();
  if (mInterfaceBag && mInterfaceBagLayer) mInterfaceBag->updateConditions();
}

TPerson* TGameController::findPerson(const TDataHandle& person) const {
  if (person.isEmpty()) return nullptr;
  for (TPerson* candidate : mPersons) {
    if (candidate->getRecord() == person) return candidate;
  }
  return nullptr;
}

// An empty or unknown handle gives the current person, so the result is null only when there is no
// current person either.
TPerson* TGameController::findPersonOrCurrent(const TDataHandle& person) const {
  TPerson* found = findPerson(person);
  return found ? found : mCurrentPerson;
}

void TGameController::stopAllWalking() {
  for (TPerson* person : mPersons) person->finishWalk();
}

void TGameController::clearInteraction() {
  setActionText("");
  mInteraction.update();
  mInteraction.clearSaved();
  mInteraction.dropItem(true);
}

void TGameController::showBags() {
  mBagsHidden = 0;
  updateBagLayers(false);
}

void TGameController::hideBags() {
  mBagsHidden = 1;
  updateBagLayers(false);
}

void TGameController::showCursor() {
  mCursorHidden = 0;
  mCursorLayer->setVisible(true);
}

void TGameController::hideCursor() {
  mCursorHidden = 1;
  mCursorLayer->setVisible(false);
  setActionText("");
}

void TGameController::switchPerson(const TDataHandle& person, bool fade, const TDataHandle& screen) {
  bool changed = false;
  // Asking for the person who is already current skips this block and leaves changed false, but
  // the screen may still be changed below.
  if (!(mCurrentPerson && mCurrentPerson->getRecord() == person)) {
    TPerson* target = findPersonOrCurrent(person);
    if (target && std::find(mPersons.begin(), mPersons.end(), target) != mPersons.end()) {
      if (mCurrentPerson) {
        // The bags of the outgoing person must be unloaded before mCurrentPerson is replaced, as
        // they are reached through it.
        mCurrentPerson->getInterfaceBag().unload();
        mCurrentPerson->getInventoryBag().unload();
        mCurrentPerson->resetIdleTimer();
      }
      mCurrentPerson = target;
      mFollowedPerson = target;
      target->updateBagConditions();
      target->resetIdleTimer();
      clearInteraction();
      changed = true;
    }
  }
  // An empty screen handle means the screen on which the person now current stands.
  TDataHandle shown = screen;
  if (shown.isEmpty() && mCurrentPerson) shown = mCurrentPerson->getScreen();
  // If that screen is already shown, it is not entered again; after a change of person only the
  // bag layers and the layout are renewed.
  if (!sameTarget(shown, mScreen.getRecord())) {
    mScreen.changeScreen(shown, fade, false, true);
  } else if (changed) {
    updateBagLayers(false);
  }
  // The fonts of the person now current (also when the handle was empty).
  if (changed) selectPersonFonts(mCurrentPerson->getRecord());
}

void TGameController::updateBagLayers(bool atCursor) {
  const bool hidden = mBagsHidden || mScreen.isMenu();
  // A null layer is how the rest of the game knows that a bag is not shown: drawing, layout and
  // refreshConditions all test it. The bag itself stays in mInterfaceBag or mInventoryBag.
  mInterfaceBagLayer = hidden ? nullptr : mInterfaceBag;
  mInventoryBagLayer = hidden ? nullptr : mInventoryBag;
  layoutSceneView(atCursor);
}

void TGameController::layoutSceneView(bool atCursor) {
  int width = 0;
  int height = 0;
  getScreenSize(width, height);
  // Without a current person no bags are placed, and the scene gets the whole window from 0, 0.
  int left = 0;
  int top = 0;
  if (mCurrentPerson) {
    mCurrentPerson->placeBags(mInterfaceBagLayer != nullptr, mInventoryBagLayer != nullptr, atCursor, width, height,
                              left, top);
  }
  mScreen.setRect(left, top, width, height);
  const TPointF scroll = mScreen.getScrollPositionF();
  mScreen.setScrollX(scroll.x);
  mScreen.setScrollY(scroll.y);
}

TDataHandle TGameController::getActiveCommand() const {
  return mCurrentPerson ? mCurrentPerson->getInterfaceBag().getActiveCommand() : TDataHandle();
}
