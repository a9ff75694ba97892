// A person's state in save games.
#include <algorithm>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/pause_clock.h"
#include "player/game/running_animation.h"
#include "player/scene/item.h"
#include "player/scene/person.h"

namespace {

TDataHandle recordOf(const TPerson* person) { return person ? person->getRecord() : TDataHandle(); }

// The person's preloaded standing animations come back with it, finished
// but for the one that was playing: that one, else the first it owns.
TRunningAnimation* playingAnimationOf(const TDataHandle& person) {
  if (person.isEmpty()) return nullptr;
  for (const auto& running : gRunningAnimations) {
    if (running->getOwner() == person && !running->isFinished()) return running.get();
  }
  return findAnimationByOwner(person);
}

}  // namespace

void TPerson::saveState() {
  const TDataHandle& r = mRecord;
  r.setBool(kElemPersonActive, mActive);
  r.setLink(kElemPersonScreen, mScreen);
  r.setLink(kElemPersonFollowPerson, recordOf(mFollowTarget));
  r.setLink(kElemPersonActionPerson, recordOf(mApproachTarget));
  r.setLink(kElemPersonFollowAction, mFollowAction);
  r.setInt(kElemPersonFollowReachDistance, mFollowReach);
  r.setInt(kElemPersonAnimState, mAnimationMode);
  r.setInt(kElemPersonCurrentSprite, mFrameIndex);
  r.setInt(kElemPersonDirectionIndex, mDirectionIndex);
  r.setInt(kElemPersonState, mState);
  r.setPoint(kElemPersonPosition, mPosition);
  // A walk back onto the floor is saved as the walk to its target.
  r.setPoint(kElemPersonDestination, mTargetAfterWayBack.value_or(mWaySystem.getDestination()));
  r.setLink(kElemPersonDestinationObject, mDestinationObject);
  r.setBool(kElemPersonExecuteDestObject, mExecuteDestination != 0);
  r.setInt(kElemPersonAlpha, static_cast<int>(mAlpha * 100.0f));
  r.setInt(kElemPersonDestAlpha, static_cast<int>(mFadeTarget * 100.0f));
  // The time a menu has been shown is no part of the fade.
  const int paused = mGame && mGame->getScreen().isMenu() ? gPauseClock.elapsed() : 0;
  r.setInt(kElemPersonTimeToDestAlpha, std::max(0, mFadeDuration - (mFadeClock.elapsed() - paused)));
  TDataList items;
  for (const TItem* item : mItems) items.add(item->getRecord());
  r.setLinks(kElemPersonItems, items);
  r.setLink(kElemPersonActiveCommand, mInterfaceBag.getActiveCommand());
  r.setInt(kElemPersonItemsScrollPos, mActiveBag->getFirstShownItem());
  r.setBool(kElemPersonInterfaceActive, isInterfaceShown());
  r.setBool(kElemPersonInventoryActive, isInventoryShown());
  r.setInt(kElemPersonInterfaceAlpha, mInterfaceBag.getAlphaPercent());
  r.setInt(kElemPersonInventoryAlpha, mInventoryBag.getAlphaPercent());
}

void TPerson::loadState() {
  const TDataHandle& r = mRecord;
  setOutfit(r.getLink(kElemPersonCurrentOutfit));
  setInterface(r.getLink(kElemPersonCurrentInterface));
  setInventory(r.getLink(kElemPersonCurrentInventory));
  setCommentSet(r.getLink(kElemPersonCurrentCommentSet));
  mActive = r.getBool(kElemPersonActive);
  mScreen = r.getLinkTarget(kElemPersonScreen);
  setPositionExactly(r.getPoint(kElemPersonPosition));
  loadWays(mScreen, mPosition);
  mFollowTarget = mGame ? mGame->findPerson(r.getLink(kElemPersonFollowPerson)) : nullptr;
  mApproachTarget = mGame ? mGame->findPerson(r.getLink(kElemPersonActionPerson)) : nullptr;
  mFollowAction = r.getLinkTarget(kElemPersonFollowAction);
  mFollowReach = r.getInt(kElemPersonFollowReachDistance);
  setCurrentAnimation(playingAnimationOf(mRecord));
  mAnimationMode = mCurrentAnimation ? r.getInt(kElemPersonAnimState) : kAnimationModeNone;
  // Indexes the outfit does not have (another outfit's, or damaged data)
  // are none.
  const int direction = r.getInt(kElemPersonDirectionIndex);
  mDirectionIndex = mFrames.isValid(direction) ? direction : -1;
  const int frame = r.getInt(kElemPersonCurrentSprite);
  const bool frameValid = mDirectionIndex >= 0 && frame >= 0 &&
                          frame < static_cast<int>(mFrames.at(mDirectionIndex).frames.size());
  mFrameIndex = frameValid ? frame : -1;
  mState = r.getInt(kElemPersonState);
  mTargetAfterWayBack.reset();
  const TFilePath& sound = r.getPath(kElemPersonWalkingSound);
  mWalkingSound = sound.getFullText();
  mHasWalkingSound = sound.getFileName().empty() ? 0 : 1;
  mWalkingSoundPlaying = 0;
  // The walk goes on: planned again from the saved position.
  bool there = false;
  if (mState == kPersonWalking) {
    const TPoint& destination = r.getPoint(kElemPersonDestination);
    there = startWalk(destination.x, destination.y, false);
  }
  mDestinationObject = r.getLinkTarget(kElemPersonDestinationObject);
  mExecuteDestination = r.getBool(kElemPersonExecuteDestObject) ? 1 : 0;
  // Already at the object walked to: the next frame arrives there.
  if (there && !mDestinationObject.isEmpty()) {
    mWaySystem.setDestination(mPosition);
    mState = kPersonWalking;
  }
  mAlpha = static_cast<float>(r.getInt(kElemPersonAlpha)) / 100.0f;
  mFadeStart = mAlpha;
  mFadeTarget = static_cast<float>(r.getInt(kElemPersonDestAlpha)) / 100.0f;
  mFadeDuration = r.getInt(kElemPersonTimeToDestAlpha);
  mFadeClock.restart();
  removeAllItems();
  // Sorted by name, as games made for the engine expect their bags after
  // a load; the save file keeps the order they were carried in.
  TDataList items;
  r.getLinks(kElemPersonItems, kSortByName, items);
  for (const TDataListEntry& entry : items.entries()) {
    if (!entry.handle.isEmpty()) addItem(entry.handle);
  }
  mInterfaceBag.selectCommand(r.getLinkTarget(kElemPersonActiveCommand));
  mActiveBag->setFirstShownItem(r.getInt(kElemPersonItemsScrollPos));
  mInterfaceBag.setVisible(r.getBool(kElemPersonInterfaceActive));
  mInventoryBag.setVisible(r.getBool(kElemPersonInventoryActive));
  mInterfaceBag.fadeTo(r.getInt(kElemPersonInterfaceAlpha), 0);
  mInventoryBag.fadeTo(r.getInt(kElemPersonInventoryAlpha), 0);
  resetIdleDelay();
}
