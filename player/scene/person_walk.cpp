// A person's walking: to points and objects, per frame along its way,
// towards and after other persons, and the walking sound.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/graphics/sprite.h"
#include "player/media/sound_manager.h"
#include "player/scene/person.h"

TStopwatch gFollowTimer;

void TPerson::stand(bool playStanding) {
  mState = kPersonStanding;
  mFrameIndex = -1;
  mTargetAfterWayBack.reset();
  stopWalkingSound();
  mApproachTarget = nullptr;
  if (playStanding) playStandingAnimation();
}

void TPerson::walkTo(int x, int y, bool noSound) { startWalk(x, y, noSound); }

bool TPerson::startWalk(int x, int y, bool noSound) {
  mDestinationObject = TDataHandle();
  mTargetAfterWayBack.reset();
  TPoint target(x, y);
  if (!mHasBorders) {
    // Without borders a person only ever stands on way points.
    const TDataHandle point = mWaySystem.nearestPoint(target);
    if (point.isEmpty()) return false;
    target = point.getPoint(kElemPointPosition);
  }
  if (mPosition == target) {
    stand(true);
    return true;
  }
  const bool wasStanding = mState == kPersonStanding;
  // Borders are judged from where the person is, not from the whole pixels
  // it is drawn at: beside a slanted side these lie off the floor.
  mWaySystem.holdSide(mExactPosition);
  if (mWaySystem.crossesBorder(mExactPosition, target)) {
    const TDataHandle point = mWaySystem.nearestPoint(target);
    if (point.isEmpty()) return false;
    if (!planWayAcross(point, target)) {
      // Off the floor (put there, or beside a line it walked along): back
      // onto it by the nearest straight way that crosses one border edge,
      // then on to the target.
      TPoint entry;
      if (!mWaySystem.findWayBack(mExactPosition, entry)) {
        stand(true);
        return false;
      }
      mWaySystem.setDestination(entry);
      mTargetAfterWayBack = target;
    }
  } else {
    mWaySystem.setDestination(target);
  }
  if (wasStanding) mFrameIndex = 0;
  mState = kPersonWalking;
  if (!noSound) startWalkingSound();
  mFrameTimer.restart();
  mWalkTimer.restart();
  haltAnimation(true, false);
  return false;
}

// The way to the way point nearest to the target, as ever; only where that
// way does not reach the target, the way to the nearest way point that
// sees it, when that one does.
bool TPerson::planWayAcross(const TDataHandle& nearest, const TPoint& target) {
  const TWaySystem before = mWaySystem;
  const bool found = mWaySystem.findWay(nearest, mExactPosition, target);
  if (found && !mWaySystem.endsAtPoint()) return true;
  const TDataHandle seeing = mWaySystem.nearestPointSeeing(target);
  if (seeing.isEmpty() || seeing == nearest) return found;
  TWaySystem nearestPlan = std::move(mWaySystem);
  mWaySystem = before;
  if (mWaySystem.findWay(seeing, mExactPosition, target) && !mWaySystem.endsAtPoint()) return true;
  mWaySystem = std::move(nearestPlan);
  return found;
}

// At the end of the walk: turned to the object walked to, whose use is
// replayed there when asked for.  A walk that ends at once inside a replay
// replays nothing again.
void TPerson::arrive(bool replay) {
  const TDataHandle object = mDestinationObject;
  if (object.isEmpty()) {
    stand(true);
    return;
  }
  const int direction = object.getInt(kElemObjectDirection);
  if (direction != -1) setDirection(direction);
  stand(true);
  // Forgotten before the replay, which may walk on to another object.
  mDestinationObject = TDataHandle();
  if (!replay || !mExecuteDestination || !mGame || mReplayingArrival) return;
  mReplayingArrival = true;
  mGame->getInteraction().onPersonArrived(this, object);
  mReplayingArrival = false;
}

// Back on the floor: the walk goes on to where it was asked to, for the
// same object, and arrives there at once when it is there already.
bool TPerson::walkOnAfterWayBack(bool replay) {
  if (!mTargetAfterWayBack) return false;
  const TPoint target = *mTargetAfterWayBack;
  const TDataHandle object = mDestinationObject;
  const bool there = startWalk(target.x, target.y, true);
  mDestinationObject = object;
  if (there) arrive(replay);
  return true;
}

void TPerson::walkToObject(const TDataHandle& object, bool executeAction, bool noSound) {
  if (object.isEmpty()) return;
  mExecuteDestination = executeAction ? 1 : 0;
  const TPoint& at = object.getPoint(kElemObjectPosition);
  const bool there = startWalk(at.x, at.y, noSound);
  mDestinationObject = object;
  if (mGame) mGame->getInteraction().saveDestination();
  // Standing there already: arrived.
  if (there) arrive(true);
}

void TPerson::updateWalk() {
  if (mState != kPersonWalking) return;
  if (mFrames.isValid(mDirectionIndex)) {
    const TWalkDirection& direction = mFrames.at(mDirectionIndex);
    if (mFrameTimer.elapsed() >= direction.pause) {
      mFrameTimer.restart();
      ++mFrameIndex;
      if (mFrameIndex >= static_cast<int>(direction.frames.size())) mFrameIndex = 0;
    }
  }
  // A slow frame moves the person as far as half a second would.
  const int ms = std::min(mWalkTimer.elapsed(), 500);
  mWalkTimer.restart();
  const float distance = static_cast<float>(effectiveScale()) * 0.01f * mSpeed * static_cast<float>(ms) * 0.001f;
  int angle = -1;
  const bool arrived = mWaySystem.advance(mExactPosition, angle, distance);
  mPosition = TPoint(static_cast<int>(mExactPosition.x), static_cast<int>(mExactPosition.y));
  if (!arrived) {
    if (angle != -1) {
      const int before = mDirectionIndex;
      setDirection(angle);
      if (mDirectionIndex != before) mFrameIndex = 0;
    }
    return;
  }
  if (walkOnAfterWayBack(true)) return;
  arrive(true);
}

void TPerson::finishWalk() {
  if (!isWalking()) return;
  setPositionExactly(mWaySystem.getDestination());
  if (walkOnAfterWayBack(false) && isWalking()) setPositionExactly(mWaySystem.getDestination());
  if (!mDestinationObject.isEmpty()) {
    const int direction = mDestinationObject.getInt(kElemObjectDirection);
    if (direction != -1) setDirection(direction);
    mDestinationObject = TDataHandle();
  }
  stand(true);
}

void TPerson::stopWalking(bool playStanding) {
  if (isWalking()) stand(playStanding);
}

void TPerson::setDirection(int angle) {
  const int before = mDirectionIndex;
  mDirectionIndex = findDirectionIndex(angle, kWalkDirections);
  keepFrameInDirection();
  if (mDirectionIndex == before) return;
  if (mAnimationMode == kAnimationModeRandom) {
    haltAnimation(true, false);
    if (mState == kPersonStanding) playStandingAnimation();
  } else if (mAnimationMode == kAnimationModeStanding) {
    haltAnimation(true, false);
    playStandingAnimation();
  }
}

void TPerson::resumeTimers() {
  const int paused = gPauseClock.elapsed();
  for (TStopwatch* timer : {&mFrameTimer, &mWalkTimer, &mFadeClock}) {
    timer->addOffset(paused);
    if (timer->elapsed() < 0) timer->restart();
  }
}

bool TPerson::isWithinReach(const TPerson* other, bool followMode) const {
  if (!other || !(mScreen == other->mScreen)) return false;
  const int distance = std::abs(mPosition.x - other->mPosition.x) + std::abs(mPosition.y - other->mPosition.y);
  int reach = 50;
  if (followMode) {
    reach = (other->effectiveScale() + effectiveScale()) * mFollowReach / 200;
  } else {
    const TSprite* picture = mSprite ? mSprite : (mCurrentAnimation ? mCurrentAnimation->getCurrentSprite() : nullptr);
    if (picture) reach = static_cast<int>(1.5 * picture->getMotiv().getScaledWidth());
  }
  return distance <= reach && !mWaySystem.crossesBorder(mPosition, other->mPosition);
}

// By this person's reach, as the approach stops: a wide person is reached
// from further away.
bool TPerson::isReachedBy(TPerson* person) const { return person && isWithinReach(person, false); }

void TPerson::turnPersonTowards(TPerson* person) {
  if (!person) return;
  person->setDirection(angleOf(static_cast<float>(mPosition.x - person->mPosition.x),
                               static_cast<float>(mPosition.y - person->mPosition.y)));
}

void TPerson::walkPersonHere(TPerson* person) {
  if (person) person->approach(this);
}

void TPerson::approach(TPerson* other) {
  if (!other) return;
  mApproachTarget = other;
  mFollowTarget = nullptr;
  if (mScreen == other->mScreen) {
    walkTo(other->mPosition.x, other->mPosition.y, false);
    if (mGame) mGame->getInteraction().saveDestination();
  }
  gFollowTimer.restart();
}

void TPerson::follow(TPerson* other, const TDataHandle& action, int reach) {
  if (!other) return;
  mApproachTarget = nullptr;
  mFollowTarget = other;
  mFollowAction = action;
  mFollowReach = reach;
  if (mScreen == other->mScreen) walkTo(other->mPosition.x, other->mPosition.y, false);
  gFollowTimer.restart();
}

void TPerson::stopFollowing() {
  mFollowTarget = nullptr;
  stand(true);
}

void TPerson::updateFollow() {
  if (mApproachTarget && mApproachTarget->isWithinReach(this, false)) {
    TPerson* target = mApproachTarget;
    if (mGame) mGame->getInteraction().executeDestination(target);
    stand(true);
  }
  if (!mFollowTarget || !(mFollowTarget->mScreen == mScreen)) return;
  if (isWithinReach(mFollowTarget, true)) {
    stand(true);
    if (!mFollowAction.isEmpty()) startAction(mFollowAction);
    gFollowTimer.restart();
  } else if (gFollowTimer.elapsed() >= 1000) {
    walkTo(mFollowTarget->mPosition.x, mFollowTarget->mPosition.y, false);
    gFollowTimer.restart();
  }
}

void TPerson::walkingSoundPlacement(int& pan, int& volume) const {
  pan = 0;
  volume = getScale();
  if (!mGame) return;
  const TScreen& screen = mGame->getScreen();
  const int width = screen.getViewWidth();
  if (width <= 0) return;
  const float shown = static_cast<float>(mPosition.x - screen.getScrollPosition().x) / static_cast<float>(width);
  pan = static_cast<int>(shown * 200.0f - 100.0f);
}

void TPerson::startWalkingSound() {
  if (!isWalking() || !mHasWalkingSound || mWalkingSoundPlaying || !mGame) return;
  TSoundManager* sound = mGame->getSoundManager();
  if (!sound) return;
  int pan = 0;
  int volume = 0;
  walkingSoundPlacement(pan, volume);
  sound->play(mWalkingSound, pan, volume, true, 2);
  mWalkingSoundPlaying = 1;
}

void TPerson::stopWalkingSound() {
  TSoundManager* sound = mGame ? mGame->getSoundManager() : nullptr;
  if (mWalkingSoundPlaying && sound) sound->stop(mWalkingSound);
  mWalkingSoundPlaying = 0;
}

void TPerson::setWalkingSound(const TFilePath& path) {
  const bool wasPlaying = mWalkingSoundPlaying != 0;
  if (wasPlaying) stopWalkingSound();
  mRecord.setPath(kElemPersonWalkingSound, path);
  mWalkingSound = path.getFullText();
  mHasWalkingSound = path.getFileName().empty() ? 0 : 1;
  if (wasPlaying) startWalkingSound();
}

void TPerson::setFont(const TDataHandle& font) {
  mRecord.setLink(kElemPersonFont, font);
  if (mGame && mGame->getCurrentPerson() == this) mGame->selectPersonFonts(mRecord);
}

void TPerson::setSpeed(int speed) {
  mOutfit.setInt(kElemOutfitPersonSpeed, speed);
  mSpeed = static_cast<float>(speed);
}
