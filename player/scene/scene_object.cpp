#include "player/scene/scene_object.h"

#include "player/data/game_element_ids.h"
#include "player/game/conditions.h"
#include "player/game/game_controller.h"
#include "player/game/running_animation.h"
#include "player/scene/particle_drawing.h"
#include "player/scene/particle_loading.h"
#include "player/scene/person.h"

TSceneObject::TSceneObject(const TDataHandle& object, TGameController* game) : TObjectElement(object), mGame(game) {
  mNoWalk = false;
  mNoDefaultReaction = false;
  std::vector<TPoint> polygon;
  object.getPointList(kElemObjectPolygon, polygon);
  setPolygon(polygon);
  mPosition = object.getPoint(kElemObjectPosition);
  mDepth = object.getInt(kElemObjectCenter);
  const int factorX = object.getInt(kElemScrollFactorX);
  const int factorY = object.getInt(kElemScrollFactorY);
  mParallax = !(factorX == 100 && factorY == 100);
  mScrollOffsetX = factorX - 100;
  mScrollOffsetY = factorY - 100;
  mPicture.setScrollFactor(mScrollOffsetX, mScrollOffsetY);
  mHasParticles = !object.getLink(kElemObjectParticleSystem).isEmpty();
  setActive(evaluateCondition(object.getLink(kElemObjectCondition)) != object.getBool(kElemObjectConditionNegate));
}

TSceneObject::~TSceneObject() = default;

bool TSceneObject::hitTestForCommand(const TPoint& world, const TUseMode& useMode) {
  if (!useMode.objects) return false;
  if (!mParallax || !mGame) return containsPoint(world);
  const TPoint shift = parallaxShift();
  return containsPoint(TPoint(world.x + shift.x, world.y + shift.y));
}

TPoint TSceneObject::parallaxShift() const {
  // The picture is drawn moved by the offset share of where the view's
  // corner lies: the scroll position plus the view's origin on the screen,
  // which a bag docked at the left or top edge pushes away from (0, 0).
  if (!mGame) return TPoint(0, 0);
  const TScreen& screen = mGame->getScreen();
  const TPoint& scroll = screen.getScrollPosition();
  const TPoint& origin = screen.getOrigin();
  return TPoint(mScrollOffsetX * (origin.x + scroll.x) / 100, mScrollOffsetY * (origin.y + scroll.y) / 100);
}

bool TSceneObject::isWalkable() const { return mRecord.getBool(kElemObjectIsWalkable); }

void TSceneObject::turnPersonTowards(TPerson* person) {
  const int direction = mRecord.getInt(kElemObjectDirection);
  if (person && direction != -1) person->setDirection(direction);
}

void TSceneObject::setActive(bool active) {
  if (active == mActive) return;
  // The container loads its systems afresh: their time starts now, not
  // when the object was made.
  if (mHasParticles && active) {
    loadParticleContainer(mParticles, mRecord.getLink(kElemObjectParticleSystem));
    mParticleClock.restart();
  }
  TObjectElement::setActive(active);
  if (mCurrentAnimation && mParallax) mCurrentAnimation->setScrollFactor(mScrollOffsetX, mScrollOffsetY);
}

void TSceneObject::draw() {
  mTint = brightnessTint(mGame ? mGame->getScreen().getBrightness() : 1.0f);
  TElement::draw();
  // The object's particles are drawn in its place in the draw order.
  // They move with the picture: the world point the screen shows at the
  // window's corner, and the parallax shift.
  if (mActive && mHasParticles) {
    TPoint corner(0, 0);
    if (mGame) {
      const TPoint shift = parallaxShift();
      corner = mGame->getScreen().toWorld(TPoint(0, 0));
      corner = TPoint(corner.x + shift.x, corner.y + shift.y);
    }
    stepAndDrawParticles(mParticles, mParticleClock, corner);
  }
}
