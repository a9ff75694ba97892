/*
 * Gives scene elements their shared behaviour: holding one current animation and a list of further
 * ones, drawing these or a still sprite, and fading. Holding is two-sided, so taking or dropping
 * an animation changes both the element's fields and the animation's holders. fadeTo only records
 * start, target and duration; draw then moves mAlpha along before using it. Several other methods
 * are neutral answers for subclasses to override.
 */
#include "player/scene/element.h"

#include <algorithm>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/running_animation.h"
#include "player/graphics/sprite.h"
#include "player/scene/person.h"

TElement::TElement() = default;

TElement::TElement(const TDataHandle& record) : mRecord(record) {}

// Running animations belong to the animation list: they are neither
// stopped nor deleted here, only told that this element is gone.
TElement::~TElement() {
  if (mCurrentAnimation) mCurrentAnimation->dropHolder(this);
  for (TRunningAnimation* animation : mFurtherAnimations) animation->dropHolder(this);
}

bool TElement::hitTestForCommand(const TPoint& world, const TUseMode&) { return containsPoint(world); }

bool TElement::isWalkable() const { return false; }

// The person must stand on exactly this position; without a person the answer is false.
bool TElement::isReachedBy(TPerson* person) const { return person && person->getPosition() == mPosition; }

void TElement::turnPersonTowards(TPerson*) {}

void TElement::walkPersonHere(TPerson* person) {
  if (person) person->walkToObject(mRecord, true, false);
}

int TElement::getDepth() const { return mDepth; }

void TElement::setActive(bool active) {
  // Only the change from active to inactive stops the animation. The stop goes by record and may
  // leave the pointer held, so it is let go separately.
  if (mActive && mCurrentAnimation && !active) {
    stopAnimation(mCurrentAnimation->getAnimation());
    setCurrentAnimation(nullptr);
  }
  mActive = active;
}

void TElement::setSelected(bool) {}

void TElement::draw() {
  // Being inactive hides the current animation or sprite and leaves the fade where it is. The
  // further animations below are drawn regardless, at full opacity instead of mAlpha.
  if (mActive) {
    fadeStep();
    if (mCurrentAnimation && mCurrentAnimation->hasFrame()) {
      mCurrentAnimation->draw(0, 0, mAlpha, mTint);
    } else if (mSprite && !mSprite->getMotiv().isEmpty()) {
      mSprite->draw(mAlpha, mTint);
    }
  }
  for (TRunningAnimation* animation : mFurtherAnimations) {
    if (animation->hasFrame()) animation->draw(0, 0, 1.0f, mTint);
  }
}

void TElement::releaseGraphics() {
  if (mSprite) mSprite->freeImage();
  if (mCurrentAnimation) mCurrentAnimation->releaseSprites();
}

std::string TElement::getName() const { return std::string(); }

void TElement::addAnimation(TRunningAnimation* animation) {
  // The current animation is refused, and so is one already in the list, so that no animation is
  // drawn twice.
  if (!animation || animation == mCurrentAnimation) return;
  if (std::find(mFurtherAnimations.begin(), mFurtherAnimations.end(), animation) != mFurtherAnimations.end()) return;
  mFurtherAnimations.push_back(animation);
  animation->addHolder(this);
}

// The animations an element holds know it, and forget it when it lets go
// of them: an animation that goes makes its holders forget it, an element
// that goes makes its animations forget the element.
void TElement::setCurrentAnimation(TRunningAnimation* animation) {
  TRunningAnimation* previous = mCurrentAnimation;
  mCurrentAnimation = animation;
  if (animation) {
    const auto found = std::find(mFurtherAnimations.begin(), mFurtherAnimations.end(), animation);
    if (found != mFurtherAnimations.end()) mFurtherAnimations.erase(found);
    animation->addHolder(this);
  }
  // When the same animation is set again it must not be dropped, or it would no longer know this
  // element as a holder.
  if (previous && previous != animation) previous->dropHolder(this);
}

void TElement::removeAnimation(TRunningAnimation* animation) {
  if (!animation) return;
  if (mCurrentAnimation == animation) {
    mCurrentAnimation = nullptr;
    animation->dropHolder(this);
    return;
  }
  const auto found = std::find(mFurtherAnimations.begin(), mFurtherAnimations.end(), animation);
  if (found == mFurtherAnimations.end()) return;
  mFurtherAnimations.erase(found);
  animation->dropHolder(this);
}

void TElement::loadState() {}

void TElement::saveState() {}

void TElement::beforeInteraction(TInteraction&, TGameController*) {}

void TElement::getActions(TDataList&) {}

bool TElement::receiveItem(TInteraction&) { return false; }

bool TElement::isAnimationMoving() const { return mCurrentAnimation && mCurrentAnimation->isMoving(); }

void TElement::fadeTo(int percent, int milliseconds) {
  // Starting from the present alpha lets a new fade take over from an unfinished one without a
  // jump.
  mFadeStart = mAlpha;
  mFadeTarget = static_cast<float>(percent) * 0.01f;
  mFadeDuration = milliseconds;
  // A duration of 0 reaches the target at once, whatever the clock says, without waiting for the
  // next draw.
  if (milliseconds == 0) fadeStep();
  mFadeClock.restart();
}

void TElement::fadeStep() {
  if (mAlpha == mFadeTarget) return;
  mAlpha = fadedAlpha(mFadeStart, mFadeTarget, mFadeDuration, mFadeClock.elapsed());
}

float fadedAlpha(float start, float target, int duration, int elapsed) {
  // This also keeps a duration of 0 away from the division below.
  if (elapsed >= duration) return target;
  // In floating point: whole milliseconds over the duration would stay 0
  // until the fade's end.
  return start + static_cast<float>(elapsed) / static_cast<float>(duration) * (target - start);
}

void TElement::attachAnimation(TRunningAnimation* animation) {
  if (!animation) return;
  // The animation linked in the element's own record becomes the current one, any other a further
  // one. An animation with an empty record is never taken as the current one, even if the link is
  // empty too.
  if (animation->getAnimation() == mRecord.getLink(kElemObjectAnimation) && !animation->getAnimation().isEmpty()) {
    setCurrentAnimation(animation);
  } else {
    addAnimation(animation);
  }
}

// Orders by ascending depth. Equal depths compare false both ways, so only a stable sort keeps
// their order.
bool compareDepth(const TElement* a, const TElement* b) { return a->getDepth() < b->getDepth(); }

TColorWord brightnessTint(float brightness) {
  if (brightness == 1.0f) return kNoTint;
  // The same grey goes into all three colour bytes under a full top byte: 0.5 gives 127, or 0x7F,
  // and so 0xFF7F7F7F.
  const auto grey = static_cast<TColorWord>(static_cast<int>(brightness * 255.0f) & 0xFF);
  return 0xFF000000u | grey << 16 | grey << 8 | grey;
}
