// The controller's mouse and key handlers: hovering, walking, interactions,
// the game's own click actions, text skipping and key actions.
#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/scene/bag.h"
#include "player/scene/person.h"

namespace {

constexpr int kKeyTab = 9;
constexpr int kKeyEscape = 27;

// Values of GameLeftMouseClick, GameRightMouseClick, GameLeftMouseDblClick,
// GameLeftMouseHold and GameLeftMouseHolding.
constexpr int kSelectStandardCommand = 1;
constexpr int kSelectNextCommand = 2;
// Modes 3 and 4 both start the configured action. Mode 3 ends the click there, while mode 4 lets
// the normal handling follow.
constexpr int kActionInstead = 3;
constexpr int kActionFirst = 4;

}  // namespace

void TGameController::startGameAction(int field) { startAction(mAdventure.getRoot().getLink(field)); }

// Takes window coordinates and converts them with the current scroll position, so the person must
// be on the screen being shown.
void TGameController::walkCurrentPersonTo(int x, int y) {
  if (!isOnCurrentScreen(mCurrentPerson)) return;
  const TPoint world = mScreen.toWorld(TPoint(x, y));
  mCurrentPerson->walkTo(world.x, world.y, false);
}

// While the cursor is hidden or a conversation is open, the hover state and mLastMouse keep their
// previous values. Otherwise the bags are tested before the screen, because a bag covers what lies
// behind it.
void TGameController::onMouseMove(int x, int y) {
  if (!mCursorLayer->isVisible()) return;
  if (mDialogBox.isOpen()) {
    mDialogBox.hover(TPoint(x, y));
    return;
  }
  mLastMouse = TPoint(x, y);
  // Copies: the bags under the mouse are found anew below.
  const TDataHandle previousInterface = mInterfaceBagUnderMouse;
  const TDataHandle previousInventory = mInventoryBagUnderMouse;
  mBagUnderMouse.release();
  const TPoint point(x, y);
  if (mInterfaceBag && mInterfaceBagLayer && mInterfaceBag->containsPoint(point)) {
    mBagUnderMouse = mInterfaceBag->getRecord();
    mInterfaceBagUnderMouse = mInterfaceBag->getRecord();
    mInteraction.setHoverElement(mInterfaceBag->elementAt(point));
  } else {
    mInterfaceBagUnderMouse.release();
  }
  if (mInventoryBag && mInventoryBagLayer && mInventoryBag->containsPoint(point)) {
    mInventoryBagUnderMouse = mInventoryBag->getRecord();
    // Where both bags overlap, the interface bag keeps mBagUnderMouse and the hover element; the
    // inventory bag is only noted as being under the mouse.
    if (mBagUnderMouse.isEmpty()) {
      mBagUnderMouse = mInventoryBag->getRecord();
      mInteraction.setHoverElement(mInventoryBag->elementAt(point));
    }
  } else {
    mInventoryBagUnderMouse.release();
  }
  if (mBagUnderMouse.isEmpty() && mInventoryBagUnderMouse.isEmpty()) {
    mInteraction.setHoverElement(mScreen.elementAt(point));
  }
  // A leave action starts only on the move that goes from over the bag to off it, so further moves
  // outside do not repeat it. It runs after the handles are updated and therefore sees the new
  // state.
  if (!previousInterface.isEmpty() && mInterfaceBagUnderMouse.isEmpty()) {
    startAction(previousInterface.getLink(kElemBagLeaveAction));
  }
  if (!previousInventory.isEmpty() && mInventoryBagUnderMouse.isEmpty()) {
    startAction(previousInventory.getLink(kElemBagLeaveAction));
  }
  setActionText(mInteraction.getActionText());
}

// The order of the tests matters: startText hides the cursor layer, so a click during speech skips
// the text and reaches neither the conversation nor the scene.
void TGameController::onMouseClick(int x, int y, int kind) {
  if (!mCursorLayer->isVisible()) {
    skipCurrentText();
    return;
  }
  if (mDialogBox.isOpen()) {
    mDialogBox.click();
    return;
  }
  const TDataHandle& root = mAdventure.getRoot();
  switch (kind) {
    case 0:
      if (root.getInt(kElemGameLeftMouseClick) == kActionFirst) startGameAction(kElemGameLeftClickAction);
      break;
    case 1:
      // An item being dragged takes the right click before the game's own right click mode is
      // looked at.
      if (mCursorLayer->hasDraggedItem()) {
        mInteraction.dropItem(true);
        return;
      }
      if (onRightClick()) return;
      break;
    case 3: {
      const int mode = root.getInt(kElemGameLeftMouseDblClick);
      if (mode == kActionInstead || mode == kActionFirst) startGameAction(kElemGameLeftDblClickAction);
      if (mode == kActionInstead) return;
      break;
    }
    case 4: {
      const int mode = root.getInt(kElemGameLeftMouseHold);
      if (mode == kActionInstead || mode == kActionFirst) startGameAction(kElemGameLeftHoldAction);
      if (mode == kActionInstead) return;
      break;
    }
    default: break;
  }
  if (mScreen.isMenu() && kind != 1) mScreen.selectSavegameAreaAt(TPoint(x, y));
  if (!mInteraction.getHoverElement() && mBagUnderMouse.isEmpty()) walkCurrentPersonTo(x, y);
  // A walk target uses up the click, so no interaction is fired for it.
  if (mBagUnderMouse.isEmpty() && mInteraction.isWalkTarget()) {
    walkCurrentPersonTo(x, y);
    return;
  }
  mInteraction.fire(static_cast<TInteractionKind>(mapClickKind(kind)));
}

// With mode 1 or 2 on a menu screen, or without an interface bag, the result is false and the
// click goes on as an ordinary interaction.
bool TGameController::onRightClick() {
  const int mode = mAdventure.getRoot().getInt(kElemGameRightMouseClick);
  switch (mode) {
    case kSelectStandardCommand:
    case kSelectNextCommand:
      if (mScreen.isMenu() || !mInterfaceBag) return false;
      if (mode == kSelectStandardCommand) {
        mInterfaceBag->selectStandardCommand();
      } else {
        mInterfaceBag->selectNextCommand();
      }
      return true;
    case kActionInstead:
      startGameAction(kElemGameRightClickAction);
      return true;
    case kActionFirst:
      startGameAction(kElemGameRightClickAction);
      return false;
    default: return false;
  }
}

void TGameController::onMouseHold(int, int) {
  if (mCursorLayer->isVisible() && mAdventure.getRoot().getInt(kElemGameLeftMouseHolding) == kActionInstead) {
    startGameAction(kElemGameLeftHoldingAction);
  }
}

// Tab is taken first, so a key action bound to it is not reached from here. During a cutscene or
// with the cursor hidden, only text-skipping actions can run, and only if the game permits it.
void TGameController::onKeyUp(int virtualKey) {
  if (virtualKey == kKeyTab) {
    dumpAnimations();
    return;
  }
  if (mCutsceneRunning && virtualKey == kKeyEscape) {
    skipCutscene();
    // With the flag cleared, the next Escape is treated like any other key.
    mCutsceneRunning = 0;
    return;
  }
  if (!mCutsceneRunning && !mCursorHidden) {
    findKeyAction(virtualKey);
    return;
  }
  if (!mAdventure.getRoot().getBool(kElemGameAlwaysAllowSkipText)) return;
  for (const TKeyAction& keyAction : mKeyActions) {
    if (keyAction.key != virtualKey) continue;
    if (keyAction.skipsText && mCurrentText.isRunning()) startAction(keyAction.action);
    // The first entry for the key decides, even when it starts nothing.
    return;
  }
}

void TGameController::findKeyAction(int virtualKey) {
  for (const TKeyAction& keyAction : mKeyActions) {
    if (keyAction.key != virtualKey) continue;
    const bool dialogAllows =
        !mDialogBox.isOpen() || mAdventure.getRoot().getBool(kElemGameExecuteActionsDuringDialog);
    // A text-skipping action runs even during speech or a conversation. Any other waits until no
    // text is running and, if a conversation is open, needs the game's permission.
    if (keyAction.skipsText || (!mCurrentText.isRunning() && dialogAllows)) startAction(keyAction.action);
    return;
  }
}

void TGameController::skipCurrentText() {
  // mCursorHidden is separate from the layer's visibility: startText hides only the layer, so
  // ordinary speech can be skipped without the game's setting.
  if (mCursorHidden && !mAdventure.getRoot().getBool(kElemGameAlwaysAllowSkipText)) return;
  if (mCurrentText.isRunning()) mCurrentText.skip();
}
