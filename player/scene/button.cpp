#include "player/scene/button.h"

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/running_animation.h"
#include "player/scene/button_helpers.h"

namespace {

TNamedSprite pictureOf(const TDataHandle& button, int field) {
  return button.getLinkTarget(field).getNamedSprite(kElemSpriteSprite);
}

}  // namespace

TButton::TButton(const TDataHandle& button)
    : TElement(button),
      mActiveSprite(pictureOf(button, kElemButtonActiveSprite)),
      mInactiveSprite(pictureOf(button, kElemButtonInActiveSprite)) {
  std::vector<TPoint> polygon;
  button.getPointList(kElemButtonPolygon, polygon);
  setPolygon(polygon);
  mNoWalk = true;
  mNoDefaultReaction = true;
  mSprite = &mInactiveSprite;
  mActive = false;
  setActive(buttonConditionHolds(button));
}

// The running animations belong to the animation list.
TButton::~TButton() = default;

void TButton::setActive(bool active) {
  if (active == mActive) return;
  if (!active) {
    if (mCurrentAnimation) stopAnimation(mCurrentAnimation->getAnimation());
    mActiveSprite.freeImage();
    mInactiveSprite.freeImage();
    setCurrentAnimation(nullptr);
  } else {
    const TDataHandle& animation = mRecord.getLink(kElemButtonAnimation);
    setCurrentAnimation(animation.isEmpty() ? nullptr : startAnimation(animation, false, 100));
  }
  mActive = active;
}

void TButton::setSelected(bool selected) { mSprite = selected ? &mActiveSprite : &mInactiveSprite; }

void TButton::releaseGraphics() {
  mActiveSprite.freeImage();
  mInactiveSprite.freeImage();
  // Each animation is stopped once, by its record: a stop need not take it
  // off this element (it may belong to another record), and a stop may
  // delete the animations it ends.
  std::vector<TDataHandle> playing;
  if (mCurrentAnimation) playing.push_back(mCurrentAnimation->getAnimation());
  for (const TRunningAnimation* animation : mFurtherAnimations) playing.push_back(animation->getAnimation());
  setCurrentAnimation(nullptr);
  // Through the element's removal, so that each animation forgets this
  // button too.
  while (!mFurtherAnimations.empty()) TElement::removeAnimation(mFurtherAnimations.back());
  for (const TDataHandle& animation : playing) stopAnimation(animation);
  setActive(false);
}

void TButton::getActions(TDataList& actions) { mRecord.getLinks(kElemButtonActions, kSortByOrder, actions); }
