#pragma once
#include "player/files/geometry.h"
#include "player/game/running_animation.h"
#include "player/graphics/sprite.h"
#include "player/scene/element.h"

// Where and at what size the element draws the picture: a frame of its
// running animation where the animation puts it (the frame's own position
// is only its offset within the animation), any other picture at its own.
inline void drawnPlace(const TElement& element, const TSprite& picture, TPoint& at, int& scale) {
  const TRunningAnimation* animation = element.getCurrentAnimation();
  if (animation && animation->getCurrentSprite() == &picture) {
    at = animation->getSpritePosition();
    scale = animation->getSize();
  } else {
    at = picture.getMotiv().getPosition();
    scale = picture.getMotiv().getScale();
  }
}
