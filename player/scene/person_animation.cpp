// A person's outfit, its running animation (action, idle, talk, standing)
// and its comments.
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/random.h"
#include "player/game/game_controller.h"
#include "player/game/running_animation.h"
#include "player/scene/direction_choice.h"
#include "player/scene/person.h"

// Swaps a person's outfit and runs at most one current animation for that person, held in
// mCurrentAnimation and tagged by mAnimationMode. playAnimation halts whatever runs before it
// starts the next; when that one ends, removeAnimation resets both fields and, if the person
// stands, falls back to the standing animation. updateIdle adds a random one after a quiet spell.
// An outfit change must unload the old standing animations and read the angle before freeOutfit
// empties the lists, since a direction index counts only within its own outfit.
void TPerson::setOutfit(const TDataHandle& outfit) {
  if (outfit == mOutfit) return;
  unloadStandingAnimations();
  mOutfit = outfit;
  const int angle = currentAngle(0);
  mRecord.setLink(kElemPersonCurrentOutfit, outfit);
  freeOutfit();
  mTalkAnimations.build(outfit, kElemOutfitTalkAnimations);
  mStandingAnimations.build(outfit, kElemOutfitStandingAnimations);
  mFrames.build(outfit);
  if (onCurrentScreen()) preloadStandingAnimations();
  mSpeed = static_cast<float>(outfit.getInt(kElemOutfitPersonSpeed));
  setDirection(angle);
  keepFrameInDirection();
  // freeOutfit has left the mode at none, so nothing is stopped here; the call serves to start the
  // new outfit's standing animation.
  haltAnimation(true, true);
}

void TPerson::freeOutfit() {
  mSprite = nullptr;
  mFrames.clear();
  mTalkAnimations.clear();
  mStandingAnimations.clear();
  // No standing animation may follow: its list has just been emptied.
  haltAnimation(true, false);
}

int TPerson::findDirectionIndex(int angle, int table) const {
  const int animIndex = mRecord.getInt(kElemPersonAnimIndex);
  switch (table) {
    case kWalkDirections: return chooseDirectionIndex(mFrames.angles(), angle, animIndex);
    case kTalkDirections: return chooseDirectionIndex(mTalkAnimations.angles, angle, animIndex);
    case kStandingDirections: return chooseDirectionIndex(mStandingAnimations.angles, angle, animIndex);
    default: return -1;
  }
}

TRunningAnimation* TPerson::playAnimation(const TDataHandle& animation, int mode, bool flag) {
  if (mAnimationMode != kAnimationModeNone) haltAnimation(true, false);
  const int scale = getScale();
  const float x = static_cast<float>(scale) * 0.01f;
  const TPoint& centre = animation.getPoint(kElemAnimationCenter);
  // The scaled centre lands on mPosition: at scale 50, position (300, 400) and centre (40, 120)
  // place the animation at (300 - 20, 400 - 60) = (280, 340).
  animation.setPoint(kElemAnimationPosition,
                     TPoint(static_cast<int>(static_cast<float>(mPosition.x) - x * static_cast<float>(centre.x)),
                            static_cast<int>(static_cast<float>(mPosition.y) - x * static_cast<float>(centre.y))));
  setCurrentAnimation(startAnimation(animation, flag, scale));
  // An animation ends the walk; false keeps stand from replacing the animation just started with
  // the standing one.
  if (isWalking()) stand(false);
  // A start that gave nothing leaves the mode at none, so mode and pointer agree.
  if (mCurrentAnimation) mAnimationMode = mode;
  return mCurrentAnimation;
}

void TPerson::haltAnimation(bool stopRunning, bool standAfterwards) {
  const int stopped = mAnimationMode;
  TRunningAnimation* running = mCurrentAnimation;
  // Forgotten first, so that its end is not reported back here.
  setCurrentAnimation(nullptr);
  if (stopRunning && running) ::stopAnimation(running->getAnimation());
  mAnimationMode = kAnimationModeNone;
  mIdleClock.restart();
  // Halting a standing animation does not bring it straight back; any other mode, none included,
  // leads to it.
  if (standAfterwards && stopped != kAnimationModeStanding && mState == kPersonStanding) playStandingAnimation();
}

void TPerson::stopAnimation(bool stopRunning, bool standAfterwards) { haltAnimation(stopRunning, standAfterwards); }

void TPerson::stopTalkAnimation() {
  if (mAnimationMode == kAnimationModeTalk) haltAnimation(true, true);
}

void TPerson::startTalkAnimation() {
  if (mAnimationMode == kAnimationModeTalk) return;
  const int k = findDirectionIndex(currentAngle(-1), kTalkDirections);
  if (k >= 0 && k < static_cast<int>(mTalkAnimations.animations.size())) {
    playAnimation(mTalkAnimations.animations[static_cast<size_t>(k)], kAnimationModeTalk, false);
  }
}

void TPerson::playStandingAnimation() {
  if (mAnimationMode == kAnimationModeStanding || mState != kPersonStanding || !onCurrentScreen()) return;
  // The index found among the angles picks the animation at the same place in the list.
  const int k = chooseStandingIndex(mStandingAnimations.angles, currentAngle(-1), mRecord.getInt(kElemPersonAnimIndex));
  if (k >= 0) playAnimation(mStandingAnimations.animations[static_cast<size_t>(k)], kAnimationModeStanding, false);
}

void TPerson::playRandomAnimation() {
  TDataList list;
  mOutfit.getLinks(kElemOutfitRandomAnimations, kSortByOrder, list);
  const int angle = currentAngle(-1);
  std::vector<TDataHandle> candidates;
  for (const TDataListEntry& entry : list.entries()) {
    const int direction = entry.handle.getInt(kElemAnimationDirection);
    // -1 fits every direction: facing 90, animations with -1, 90 and 180 leave the first two as
    // candidates.
    if (direction == -1 || direction == angle) candidates.push_back(entry.handle);
  }
  // With no candidates the remainder below would divide by zero.
  if (candidates.empty()) return;
  const auto chosen = static_cast<size_t>(randomNumber() % static_cast<int>(candidates.size()));
  playAnimation(candidates[chosen], kAnimationModeRandom, false);
}

void TPerson::updateIdle() {
  if (mAnimationMode == kAnimationModeRandom) return;
  // Standing does not count as busy, so idle time adds up while the standing animation runs.
  const bool busy = mAnimationMode != kAnimationModeNone && mAnimationMode != kAnimationModeStanding;
  if (isWalking() || (mGame && !mGame->isIdle()) || busy) mIdleClock.restart();
  if (mIdleClock.elapsed() > mIdleDelay) {
    playRandomAnimation();
    resetIdleDelay();
  }
}

void TPerson::resetIdleTimer() { resetIdleDelay(); }

TDataHandle TPerson::getCurrentAnimationRecord() const {
  return mCurrentAnimation ? mCurrentAnimation->getAnimation() : TDataHandle();
}

void TPerson::removeAnimation(TRunningAnimation* animation) {
  // Compared by record, not by pointer; anything but the current animation, null included, is left
  // to TElement.
  if (!mCurrentAnimation || !animation || !(animation->getAnimation() == mCurrentAnimation->getAnimation())) {
    TElement::removeAnimation(animation);
    return;
  }
  // Kept before the reset, to tell a standing animation, which is not started again at its end,
  // from the others, which give way to it.
  const int finished = mAnimationMode;
  setCurrentAnimation(nullptr);
  mAnimationMode = kAnimationModeNone;
  mIdleClock.restart();
  if (finished != kAnimationModeStanding && mState == kPersonStanding) playStandingAnimation();
}

void TPerson::preloadGraphics() {
  for (int k = 0; k < mFrames.count(); ++k) {
    mFrames.loadImages(k);
    if (mGame) mGame->drawLoadingStep();
  }
  preloadStandingAnimations();
}

void TPerson::releaseGraphics() {
  mFrames.freeImages();
  if (mCurrentAnimation) mCurrentAnimation->releaseSprites();
  // Preloaded standing animations can hold sprites without being the current one, so each is
  // looked up among the running ones.
  for (const TDataHandle& animation : mStandingAnimations.animations) {
    if (TRunningAnimation* standing = findRunningAnimation(animation)) standing->releaseSprites();
  }
}

void TPerson::preloadStandingAnimations() {
  for (const TDataHandle& animation : mStandingAnimations.animations) preloadAnimation(animation, true);
}

void TPerson::unloadStandingAnimations() {
  // Their endings must not start another standing animation.
  const int state = mState;
  // This makes the kPersonStanding test in removeAnimation fail during the loop; the real state
  // returns afterwards.
  mState = 0;
  for (const TDataHandle& animation : mStandingAnimations.animations) unloadAnimation(animation);
  mState = state;
}

void TPerson::setCommentSet(const TDataHandle& commentSet) {
  mRecord.setLink(kElemPersonCurrentCommentSet, commentSet);
  mComments.build(commentSet);
}

void TPerson::speakComment(const TDataHandle& command) {
  const std::vector<TDataHandle>& texts = mComments.textsFor(command);
  // A command without comments is passed over in silence, which also keeps the remainder below
  // from dividing by zero.
  if (texts.empty()) return;
  const TDataHandle& text = texts[static_cast<size_t>(randomNumber() % static_cast<int>(texts.size()))];
  if (mGame) mGame->startText(text, this, TDataHandle(), TPoint(0, 0));
}
