// A person's construction, placement on screens, scale, drawing and the
// picture it is hit on.
#include "player/scene/person.h"

#include "player/data/game_element_ids.h"
#include "player/files/random.h"
#include "player/game/game_controller.h"
#include "player/game/running_animation.h"
#include "player/graphics/sprite.h"
#include "player/scene/drawn_place.h"
#include "player/scene/item.h"

// The scale factor is a percentage, and any negative reading becomes 100. The person only
// remembers the screen here; the ways and the position follow in placeOnScreen.
TPerson::TPerson(const TDataHandle& person, const TDataHandle& screen)
    : TCharacter(person),
      mScaled(person.getBool(kElemPersonScale) ? 1 : 0),
      // Data without the field reads -1: unscaled.
      mScaleFactor(person.getInt(kElemPersonScaleFactor) < 0 ? 100 : person.getInt(kElemPersonScaleFactor)),
      mScreen(screen) {
  mActiveBag = &mInterfaceBag;
}

TPerson::~TPerson() {
  // Ends the animation while the person is still whole. The shown sprite may be a frame owned by
  // mFrames, which is destroyed before the base class, so the pointer is dropped as well.
  setCurrentAnimation(nullptr);
  mSprite = nullptr;
  for (TItem* item : mItems) delete item;
}

// The bags receive the game before their records are put in, and both timers restart last, so that
// setup time does not count as walking or frame time.
void TPerson::init(TGameController* game) {
  mGame = game;
  mInterfaceBag.setGame(game);
  mInventoryBag.setGame(game);
  setOutfit(mRecord.getLink(kElemPersonCurrentOutfit));
  mActiveBag = &mInterfaceBag;
  setInterface(mRecord.getLink(kElemPersonCurrentInterface));
  setInventory(mRecord.getLink(kElemPersonCurrentInventory));
  setCommentSet(mRecord.getLink(kElemPersonCurrentCommentSet));
  const TFilePath& sound = mRecord.getPath(kElemPersonWalkingSound);
  mWalkingSound = sound.getFullText();
  // The file name decides whether there is a sound, not the full path text.
  mHasWalkingSound = sound.getFileName().empty() ? 0 : 1;
  resetIdleDelay();
  mFrameTimer.restart();
  mWalkTimer.restart();
}

void TPerson::loadWays(const TDataHandle& screen, const TPoint& point) {
  const int rows = screen.getNamedSprite(kElemScreenSprite).getScaledHeight();
  mHasBorders = mWaySystem.placeOnScreen(screen, point, rows) ? 1 : 0;
}

// Sets the whole and the fractional position together; setting only one would let drawing and
// walking disagree about where the person is.
void TPerson::setPositionExactly(const TPoint& point) {
  mPosition = point;
  mExactPosition = TPointF(static_cast<float>(point.x), static_cast<float>(point.y));
}

void TPerson::placeOnScreen(const TDataHandle& screen, const TPoint& point, int angle) {
  mScreen = screen;
  loadWays(screen, point);
  setPositionExactly(point);
  // Must precede haltAnimation, which starts the standing animation only for a standing person.
  // The pending target is dropped because it belongs to the previous walk.
  mState = kPersonStanding;
  mTargetAfterWayBack.reset();
  // An angle of -1 keeps the present direction.
  if (angle != -1) mDirectionIndex = findDirectionIndex(angle, kWalkDirections);
  mFrameIndex = -1;
  haltAnimation(true, true);
}

bool TPerson::onCurrentScreen() const {
  return mGame && !mScreen.isEmpty() && mScreen == mGame->getScreen().getRecord();
}

int TPerson::getScale() const {
  if (!mScaled) return 100;
  int scale = mWaySystem.getScaleAt(mPosition);
  // Whole-number percentages: factor 50 on a way scale of 75 gives 37. Small values can reach 0,
  // which effectiveScale raises to 1.
  if (mScaleFactor != 100) scale = mScaleFactor * scale / 100;
  return scale;
}

int TPerson::effectiveScale() const {
  const int scale = getScale();
  return scale > 0 ? scale : 1;
}

int TPerson::currentAngle(int fallback) const {
  return mFrames.isValid(mDirectionIndex) ? mFrames.angles()[static_cast<size_t>(mDirectionIndex)] : fallback;
}

int TPerson::getDirection() const { return currentAngle(-1); }

void TPerson::showFrame(TSprite& frame, const TPoint& foot) {
  if (frame.getMotiv().isEmpty()) return;
  const int scale = effectiveScale();
  const float x = static_cast<float>(scale) * 0.01f;
  // The foot offset shrinks with the picture, so the foot stays on the position: at (200, 300)
  // with foot (40, 100) and scale 50 the picture goes to (180, 250).
  const TPoint at(static_cast<int>(static_cast<float>(mPosition.x) - x * static_cast<float>(foot.x)),
                  static_cast<int>(static_cast<float>(mPosition.y) - x * static_cast<float>(foot.y)));
  frame.getMotiv().setPosition(at, scale);
  mSprite = &frame;
}

void TPerson::keepFrameInDirection() {
  if (!mFrames.isValid(mDirectionIndex)) return;
  const int frames = static_cast<int>(mFrames.at(mDirectionIndex).frames.size());
  // With 4 frames index 6 becomes 0, while the standing index -1 is left alone.
  if (frames > 0 && mFrameIndex >= frames) mFrameIndex = 0;
}

void TPerson::draw() {
  if (mFrames.isValid(mDirectionIndex)) {
    TWalkDirection& direction = mFrames.at(mDirectionIndex);
    // An index outside the frames and other than -1 leaves the previously shown sprite in place.
    if (mFrameIndex >= 0 && mFrameIndex < static_cast<int>(direction.frames.size())) {
      const auto k = static_cast<size_t>(mFrameIndex);
      showFrame(*direction.frames[k], direction.footOffsets[k]);
    } else if (mFrameIndex == -1) {
      showFrame(*direction.standing, direction.standingOffset);
    }
  }
  if (mGame) mTint = mGame->getScreen().lightAt(mPosition);
  TElement::draw();
}

TRect TPerson::getSpriteRect() const {
  const TSprite* picture = shownPicture();
  if (!picture || picture->getMotiv().isEmpty()) return TRect(0, 0, 0, 0);
  int width = 0;
  int height = 0;
  getSpriteSize(width, height);
  TPoint at;
  int scale = 100;
  drawnPlace(*this, *picture, at, scale);
  // The corners are inclusive: a picture 40 wide at x 100 ends at 139.
  return TRect(at.x, at.y, at.x + width - 1, at.y + height - 1);
}

void TPerson::getSpriteSize(int& width, int& height) const {
  const TSprite* picture = shownPicture();
  // Cleared first, so a person without a picture reports a size of 0 by 0.
  width = 0;
  height = 0;
  if (!picture || picture->getMotiv().isEmpty()) return;
  TPoint at;
  int scale = 100;
  drawnPlace(*this, *picture, at, scale);
  // Scaled as the device draws it.
  width = picture->getMotiv().getWidth() * scale / 100;
  height = picture->getMotiv().getHeight() * scale / 100;
}

void TPerson::resetIdleDelay() {
  // For a non-negative random number the delay lies between 10000 and 29999.
  mIdleDelay = 10000 + randomNumber() % 20000;
  mIdleClock.restart();
}
