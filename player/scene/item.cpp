/*
 * Lets a held object react to clicks and places its image in a slot or at a point. An interaction
 * goes first to the bag slot showing the item, then through the item's own actions, and if none
 * ran a click can turn the item into the held one. Size and position both refer to the current
 * animation frame when there is one, else to the still picture.
 */
#include "player/scene/item.h"

#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/game/running_animation.h"
#include "player/scene/bag.h"

TItem::TItem(const TDataHandle& object, TGameController* game) : TObjectElement(object), mGame(game) {
  // Makes the item count as reached without a person, so nobody turns or walks to it.
  mNoWalk = true;
  mNoDefaultReaction = false;
  // The base constructor leaves the object inactive; this call starts its animation.
  TObjectElement::setActive(true);
}

TItem::~TItem() = default;

// The command bag is searched before the item bag. The slot receives the same interaction by
// reference, so its changes are visible to the item's own handling afterwards.
void TItem::beforeInteraction(TInteraction& interaction, TGameController* game) {
  TElement* slot = interaction.commandBag ? interaction.commandBag->findItemSlot(mRecord) : nullptr;
  if (!slot && interaction.itemBag) slot = interaction.itemBag->findItemSlot(mRecord);
  if (slot) slot->handleInteraction(interaction, game);
}

bool TItem::showsPicture() const {
  if (!mPicture.getMotiv().isEmpty()) return true;
  const TSprite* frame = mCurrentAnimation ? mCurrentAnimation->getCurrentSprite() : nullptr;
  return frame && !frame->getMotiv().isEmpty();
}

void TItem::afterInteraction(TInteraction& interaction, TInteractionOutcome& outcome, TGameController* game) {
  const bool click = interaction.kind == kInteractionLeftClick || interaction.kind == kInteractionDoubleClick ||
                     interaction.kind == kInteractionLongPress;
  if (!outcome.actionRan && interaction.item.isEmpty() && click) {
    bool dragged = false;
    const bool draggable = game && game->getAdventure().getRoot().getBool(kElemGameDragableObjects) &&
                           interaction.command.getBool(kElemButtonDraggable);
    // A drag needs an image to show on the cursor.
    if (draggable && showsPicture() && game->getCursorLayer()) {
      game->getCursorLayer()->startDrag(mRecord, game);
      dragged = true;
    }
    const int type = interaction.command.getInt(kElemButtonType);
    if (type == 1 || type == 2 || dragged) {
      // The item becomes the held one: picked when dragged, else chosen
      // for a two-object command.
      interaction.item = mRecord;
      interaction.itemPicked = dragged;
      // Skips the base reaction, which could release the item just taken and reset the command
      // that is waiting for its second object.
      return;
    }
  }
  TElement::afterInteraction(interaction, outcome, game);
}

void TItem::shownSize(int& width, int& height) const {
  const TSprite* frame = mCurrentAnimation && mCurrentAnimation->hasFrame() ? mCurrentAnimation->getCurrentSprite()
                                                                             : nullptr;
  const TMotiv& motiv = frame ? frame->getMotiv() : mPicture.getMotiv();
  width = motiv.getWidth();
  height = motiv.getHeight();
}

void TItem::placePicture(const TPoint& topLeft) {
  // The same test as in shownSize, so the image that is moved is the one that was measured.
  if (mCurrentAnimation && mCurrentAnimation->hasFrame()) {
    mCurrentAnimation->setPosition(topLeft);
  } else {
    mPicture.getMotiv().setPosition(topLeft, -1);
  }
}

void TItem::placeInRect(const TRect& rect) {
  int width = 0;
  int height = 0;
  shownSize(width, height);
  // The + 1 is there because right and bottom are inclusive. For left 10, right 19 and width 4 the
  // offset is (9 - 4 + 1) >> 1 = 3, so the picture covers 13 to 16 with three pixels free on each
  // side.
  placePicture(TPoint(rect.left + ((rect.right - rect.left - width + 1) >> 1),
                      rect.top + ((rect.bottom - rect.top - height + 1) >> 1)));
}

void TItem::placeAtPoint(const TPoint& point) {
  int width = 0;
  int height = 0;
  shownSize(width, height);
  placePicture(TPoint(point.x - (width >> 1), point.y - (height >> 1)));
}
