/*
 * Sets the mirror flag on an animation's sprites and, when mirroring, reflects their positions and
 * the animation's centre about the middle of the first sprite. The sprites are edited in a local
 * list, which is written back at the end.
 */
#include "player/game/animation_sprites.h"

#include <vector>

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/files/picture_reference.h"

void centerAnimationSprites(const TDataHandle& animation, bool mirror) {
  std::vector<TNamedSprite> sprites;
  animation.getNamedSpriteList(kElemAnimationSprites, sprites);
  for (TNamedSprite& sprite : sprites) sprite.setMirrored(mirror);
  // With no sprites there is no axis to reflect about, so the centre stays as it is.
  if (mirror && !sprites.empty()) {
    const int x0 = sprites.front().getPosition().x;
    const int w0 = sprites.front().getWidth();
    TPoint center = animation.getPoint(kElemAnimationCenter);
    // With the first sprite at x 10 and 40 wide, a centre at 15 moves to 40 + 20 - 15 = 45.
    center.x = w0 + 2 * x0 - center.x;
    animation.setPoint(kElemAnimationCenter, center);
    for (TNamedSprite& sprite : sprites) {
      const TPoint& position = sprite.getPosition();
      // The width is subtracted because a position is the left edge: with the same first sprite,
      // one at 20 that is 10 wide moves to 20 + 40 - 20 - 10 = 30. The first sprite keeps its
      // place.
      sprite.setPosition(TPoint(2 * x0 + w0 - position.x - sprite.getWidth(), position.y), -1);
    }
  }
  animation.setNamedSpriteList(kElemAnimationSprites, sprites);
}
