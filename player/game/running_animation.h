#pragma once
#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "player/graphics/image_buffer.h"

class TElement;
class TGameController;
class TSprite;

// One animation playing in the game.  Until animations are built none
// ever plays: it shows no frame and does not move.
class TRunningAnimation {
 public:
  explicit TRunningAnimation(const TDataHandle& animation) : mAnimation(animation) {}
  virtual ~TRunningAnimation() = default;
  TRunningAnimation(const TRunningAnimation&) = delete;
  TRunningAnimation& operator=(const TRunningAnimation&) = delete;

  const TDataHandle& getAnimation() const { return mAnimation; }
  bool isMoving() const { return false; }
  bool hasFrame() const { return false; }
  TSprite* getCurrentSprite() const { return nullptr; }
  void draw(float, TColorWord) {}
  void setPosition(const TPoint&) {}
  void setScrollFactor(int, int) {}
  void releaseSprites() {}

 private:
  TDataHandle mAnimation;
};

// The animations playing in the game.  Until animations are built none
// plays: starting one gives none.
void setAnimationGame(TGameController* game);
TRunningAnimation* startAnimation(const TDataHandle& animation, bool reverse, int size);
void stopAnimation(const TDataHandle& animation);
void tickAnimations();
void stopAllAnimations();
void stopRunningAnimation(const TDataHandle& animation);
// On every screen change: endless animations end unless a fixture owns them.
void purgeEndlessAnimations();
// Menu screens pause every animation and resume them when left.
void pauseAllAnimations();
void resumeAllAnimations();
// Loads an animation's pictures ahead of its start; unloading ends it.
void preloadAnimation(const TDataHandle& animation, bool loadPictures);
void unloadAnimation(const TDataHandle& animation);
// The running animation an element's record owns, if any.
TRunningAnimation* findOwnedAnimation(const TDataHandle& owner);
// The running animations of the element's record attach to the element.
void attachAnimationsToElement(TElement* element);
