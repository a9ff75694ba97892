/*
 * Ties an object's picture and animation to its active state. Activation starts the linked
 * animation if the object owns it, and deactivation stops it and frees the image; name and actions
 * are read from the record on request.
 */
#include "player/scene/object_element.h"

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/languages.h"
#include "player/game/running_animation.h"

TObjectElement::TObjectElement(const TDataHandle& object)
    : TElement(object), mPicture(object.getLinkTarget(kElemObjectSprite).getNamedSprite(kElemSpriteSprite)) {
  mSprite = &mPicture;
  // Starts inactive so that the first setActive(true) gets past the equality check and starts the
  // animation.
  mActive = false;
}

TObjectElement::~TObjectElement() = default;

void TObjectElement::setActive(bool active) {
  if (active == mActive) return;
  if (!active) {
    // Stopped first, while the pointer still tells which animation is playing.
    if (mCurrentAnimation) stopAnimation(mCurrentAnimation->getAnimation());
    mPicture.freeImage();
    setCurrentAnimation(nullptr);
  } else {
    setCurrentAnimation(nullptr);
    const TDataHandle& animation = mRecord.getLink(kElemObjectAnimation);
    if (!animation.isEmpty()) {
      TDataList owned;
      mRecord.getLinkList(kElemObjectAnimations, owned);
      // Only an animation of the object's own plays.
      if (owned.find(animation)) setCurrentAnimation(startAnimation(animation, false, 100));
    }
  }
  mActive = active;
}

std::string TObjectElement::getName() const { return getLanguageText(mRecord.getLink(kElemObjectName)); }

void TObjectElement::getActions(TDataList& actions) { mRecord.getLinks(kElemObjectActions, kSortByOrder, actions); }
