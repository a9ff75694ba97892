/*
 * Decides whether a point hits a figure, first by its rectangle and then by the picture's pixels.
 * The picture comes from shownPicture, the same choice draw() makes, and the rectangle from the
 * subclass, so the two must describe the same picture. Name and actions come from the Person
 * record.
 */
#include "player/scene/character.h"

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/languages.h"
#include "player/game/running_animation.h"
#include "player/graphics/sprite.h"
#include "player/scene/drawn_place.h"

TCharacter::TCharacter(const TDataHandle& record) : TElement(record) {
  mNoWalk = false;
  mNoDefaultReaction = false;
}

TCharacter::~TCharacter() = default;

bool TCharacter::hitTestForCommand(const TPoint& world, const TUseMode& useMode) {
  // A figure without a record skips the comparison, so an empty excludedPerson cannot rule it out.
  if (!useMode.persons || (!mRecord.isEmpty() && useMode.excludedPerson == mRecord)) return false;
  return containsPoint(world);
}

const TSprite* TCharacter::shownPicture() const {
  // The frame is drawn only while the animation has one, as in draw().
  const TSprite* frame =
      mCurrentAnimation && mCurrentAnimation->hasFrame() ? mCurrentAnimation->getCurrentSprite() : nullptr;
  return frame ? frame : mSprite;
}

bool TCharacter::containsPoint(const TPoint& world) const {
  if (!mActive) return false;
  const TRect rect = getSpriteRect();
  // All four edges count as inside.
  if (world.x < rect.left || world.x > rect.right || world.y < rect.top || world.y > rect.bottom) return false;
  const TSprite* picture = shownPicture();
  // With no pixels to ask, the rectangle alone decides.
  if (!picture || picture->getMotiv().isEmpty()) return true;
  TPoint at;
  int scale = 100;
  drawnPlace(*this, *picture, at, scale);
  // A scale of 0 or below from the way points is read as 1 percent.
  if (scale <= 0) scale = 1;
  // Undoes the drawing scale to find the picture's own pixel: at 50 percent unscale is 2, so a
  // point 10 to the right of the left edge tests pixel column 20. The division needs the scale
  // above 0.
  const float unscale = 1.0f / (static_cast<float>(scale) * 0.01f);
  const TPoint pixel(static_cast<int>(static_cast<float>(world.x - rect.left) * unscale),
                     static_cast<int>(static_cast<float>(world.y - rect.top) * unscale));
  // The sprite's hit test answers whether the pixel is see-through.
  return !picture->hitTest(pixel);
}

// Depth follows the figure's vertical position, so it changes as the figure walks.
int TCharacter::getDepth() const { return mPosition.y; }

std::string TCharacter::getName() const { return getLanguageText(mRecord.getLink(kElemPersonName)); }

void TCharacter::getActions(TDataList& actions) { mRecord.getLinks(kElemPersonActions, kSortByOrder, actions); }
