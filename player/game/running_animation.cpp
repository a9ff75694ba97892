// One running animation: its frame sequence, frame events, drawing and
// saved state.
#include "player/game/running_animation.h"

#include <algorithm>
#include <cstdlib>

#include "player/data/game_element_ids.h"
#include "player/files/random.h"
#include "player/game/game_controller.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/graphics/sprite.h"
#include "player/media/sound_manager.h"
#include "player/scene/element.h"

namespace {

// The pause before a random loop: 5 to 20 seconds.
constexpr int kRandomWaitBase = 5000;
constexpr int kRandomWaitRange = 15000;
// Frame sounds play as sound effects.
constexpr int kFrameSoundKind = 1;

// The object an Animation belongs to: its parent, or the Person wearing
// the Outfit it is part of.
TDataHandle ownerOf(const TDataHandle& animation) {
  const TDataHandle parent = animation.getParent();
  if (parent.getKey().tableId == table::kOutfits) return parent.getParent();
  return parent;
}

// value * size / 100, rounded half away from zero, in whole numbers so that
// a half is never missed by a binary fraction.
int scaled(int value, int size) {
  const long long product = static_cast<long long>(value) * size;
  const long long rounded = (std::llabs(product) + 50) / 100;
  return static_cast<int>(product < 0 ? -rounded : rounded);
}

}  // namespace

TRunningAnimation::TRunningAnimation(const TDataHandle& animation) : mAnimation(animation) {
  mOwner = ownerOf(animation);
  mLoopsLeft = std::max(animation.getInt(kElemAnimationNumberOfLoops), 0);
  if (mOwner.getKey().tableId == table::kObjects && mOwner.getBool(kElemObjectIsFixture)) {
    mLoopsLeft = 0;
    mOwnedByFixture = true;
  }
  const bool ofOutfit = animation.getParent().getKey().tableId == table::kOutfits;
  const bool individualPauses = animation.getBool(kElemAnimationUseIndividualPause);
  const int pause = animation.getInt(kElemAnimationPause);
  std::vector<TNamedSprite> pictures;
  animation.getNamedSpriteList(kElemAnimationSprites, pictures);
  for (const TNamedSprite& picture : pictures) {
    mSprites.push_back(std::make_unique<TSprite>(picture));
    // Persons are hit on the opaque pixels of their frames.
    if (ofOutfit) mSprites.back()->enableHitMask(true);
    mFramePauses.push_back(individualPauses ? picture.getPause() : pause);
  }
  mLoopRandom = animation.getBool(kElemAnimationLoopRandom);
  mRandomOrder = animation.getBool(kElemAnimationRandomOrder);
  mMoving = animation.getBool(kElemAnimationMove);
  mResetPosition = animation.getBool(kElemAnimationResetPosition);
  animation.getLinkList(kElemAnimationPropertyFrames, mFrames);
}

TRunningAnimation::~TRunningAnimation() {
  if (!mOwner.isEmpty() && gAnimationGame) {
    if (TElement* element = gAnimationGame->findElement(mOwner)) element->removeAnimation(this);
  }
  // Elements the owner lookup did not reach (or without a game) forget it
  // too; the plain removal makes sure, whatever an override did.
  while (!mHolders.empty()) {
    TElement* element = mHolders.back();
    element->removeAnimation(this);
    if (!mHolders.empty() && mHolders.back() == element) element->TElement::removeAnimation(this);
  }
}

void TRunningAnimation::start(bool reverse, int size) {
  if (mOwner.isEmpty()) mOwner = ownerOf(mAnimation);
  mReverse = reverse != mAnimation.getBool(kElemAnimationOppositeDirection);
  mPosition = mAnimation.getPoint(kElemAnimationPosition);
  mSize = static_cast<int16_t>(size);
  mFrameIndex = -1;
  mCurrentSprite = nullptr;
  mPaused = false;
  mFinished = false;
  mWaiting = false;
  if (mLoopRandom) startRandomWait();
  mFrameCount = 0;
  mTimer.restart();
}

void TRunningAnimation::tick() {
  if (mLoopRandom && mWaiting) {
    if (mTimer.elapsed() < mWaitTime) return;
    mWaiting = false;
    mTimer.restart();
  }
  if (mFrameIndex != -1) {
    const int pause = framePause(mFrameIndex);
    // A negative pause keeps the frame for good.
    if (pause < 0 || mTimer.elapsed() < pause) return;
  }
  // A last loop gives back the pictures it has shown.
  if (mLoopsLeft == 1 && mFrameIndex != -1 && !mLoopRandom) {
    if (TSprite* left = getSprite(mFrameIndex)) left->freeImage();
  }
  mTimer.restart();
  if (mFrameIndex == -1) {
    chooseFirstFrame();
  } else {
    chooseNextFrame();
  }
  if (loopEnded()) endLoop();
  if (mFinished || !hasFrame()) return;
  mCurrentSprite = mSprites[static_cast<size_t>(mFrameIndex)].get();
  placeSprite();
}

int TRunningAnimation::randomIndex() const { return mSprites.empty() ? 0 : randomNumber() % spriteCount(); }

void TRunningAnimation::chooseFirstFrame() {
  if (mRandomOrder) {
    mFrameIndex = randomIndex();
    mFrameCount = 0;
  } else if (mReverse) {
    mFrameIndex = spriteCount() - 1;
  } else {
    mFrameIndex = 0;
  }
  runFrameEvents(mFrameIndex);
}

void TRunningAnimation::chooseNextFrame() {
  if (mRandomOrder) {
    // With one sprite no other index exists: it shows again and counts.
    int next = 0;
    if (spriteCount() > 1) {
      do {
        next = randomIndex();
      } while (next == mFrameIndex);
    }
    mFrameIndex = next;
    ++mFrameCount;
  } else if (mReverse) {
    --mFrameIndex;
  } else {
    ++mFrameIndex;
  }
  runFrameEvents(mFrameIndex);
}

// Also past the ends: an index or count from a damaged save game ends the
// loop rather than running away from it.
bool TRunningAnimation::loopEnded() const {
  if (mRandomOrder) return mFrameCount >= spriteCount();
  return mFrameIndex >= spriteCount() || mFrameIndex < 0;
}

void TRunningAnimation::endLoop() {
  if (mLoopsLeft == 1) {
    mFinished = true;
    return;
  }
  if (mLoopsLeft != 0) --mLoopsLeft;
  restartLoop();
}

void TRunningAnimation::restartLoop() {
  // The sprites' positions add up along the list: the last one is where
  // the next loop starts from.
  if (!mResetPosition && !mSprites.empty()) {
    const TPoint& moved = mSprites.back()->getMotiv().getPosition();
    mPosition = TPoint(mPosition.x + moved.x, mPosition.y + moved.y);
  }
  if (mLoopRandom) {
    // The last frame stays shown while the animation waits.
    mFrameIndex = -1;
    startRandomWait();
    mTimer.restart();
  } else {
    chooseFirstFrame();
  }
}

void TRunningAnimation::startRandomWait() {
  mWaiting = true;
  mWaitTime = randomNumber() % kRandomWaitRange + kRandomWaitBase;
}

void TRunningAnimation::runFrameEvents(int index) {
  for (const TDataListEntry& entry : mFrames.entries()) {
    const TDataHandle& frame = entry.handle;
    if (frame.isEmpty() || frame.getInt(kElemAnimationFrameIndex) != index) continue;
    const TFilePath& sound = frame.getPath(kElemAnimationFrameSound);
    TSoundManager* sounds = gAnimationGame ? gAnimationGame->getSoundManager() : nullptr;
    if (sounds && !sound.getFileName().empty()) {
      sounds->play(sound.getFullText(), frame.getInt(kElemAnimationFrameSoundBalance),
                   frame.getInt(kElemAnimationFrameSoundVolume), false, kFrameSoundKind);
    }
    const TDataHandle& action = frame.getLink(kElemAnimationFrameAction);
    if (!action.isEmpty()) startAction(action);
  }
}

int TRunningAnimation::framePause(int index) const {
  if (index < 0 || index >= static_cast<int>(mFramePauses.size())) return 0;
  return mFramePauses[static_cast<size_t>(index)];
}

TSprite* TRunningAnimation::getSprite(int index) const {
  if (index < 0 || index >= spriteCount()) return nullptr;
  return mSprites[static_cast<size_t>(index)].get();
}

void TRunningAnimation::placeSprite() {
  if (!mCurrentSprite) return;
  const TPoint& picture = mCurrentSprite->getMotiv().getPosition();
  if (mSize == 100) {
    mSpritePosition = TPoint(mPosition.x + picture.x, mPosition.y + picture.y);
  } else {
    mSpritePosition = TPoint(mPosition.x + scaled(picture.x, mSize), mPosition.y + scaled(picture.y, mSize));
  }
}

void TRunningAnimation::draw(int offsetX, int offsetY, float alpha, TColorWord tint) {
  if (!mCurrentSprite || mCurrentSprite->getMotiv().isEmpty()) return;
  TMotiv& motiv = mCurrentSprite->getMotiv();
  const TPoint own = motiv.getPosition();
  motiv.setPosition(TPoint(mSpritePosition.x + offsetX, mSpritePosition.y + offsetY), mSize);
  mCurrentSprite->draw(alpha, tint);
  motiv.setPosition(own, -1);
}

void TRunningAnimation::setPosition(const TPoint& position) {
  mPosition = position;
  placeSprite();
}

void TRunningAnimation::setScrollFactor(int x, int y) {
  for (const auto& sprite : mSprites) sprite->setScrollFactor(x, y);
}

void TRunningAnimation::loadSprites() {
  for (const auto& sprite : mSprites) sprite->ensureLoaded();
}

void TRunningAnimation::releaseSprites() {
  for (const auto& sprite : mSprites) sprite->freeImage();
}

void TRunningAnimation::addHolder(TElement* element) {
  if (element && std::find(mHolders.begin(), mHolders.end(), element) == mHolders.end()) mHolders.push_back(element);
}

void TRunningAnimation::dropHolder(TElement* element) { std::erase(mHolders, element); }

// Animations that end or loop for ever, and those of fixtures, are made
// again by their elements when a screen is entered: they are not saved.
void TRunningAnimation::saveState() const {
  if (!mPreloaded && (mFinished || mLoopsLeft == 0 || mOwnedByFixture)) return;
  const TDataHandle save = mAnimation.createSaveObject(table::kAnimationsSave);
  if (save.isEmpty()) return;
  save.setInt(kElemAnimationLoops, mLoopsLeft);
  save.setBool(kElemPlayOppositeDirection, mReverse);
  save.setInt(kElemAnimationCurrentSpriteIndex, mFrameIndex);
  save.setPoint(kElemAnimationCurrentSpritePos, mSpritePosition);
  save.setPoint(kElemAnimationCurrentPosition, mPosition);
  // The time in a menu that paused the animation does not count.
  int called = mTimer.elapsed();
  if (mPaused) called -= gPauseClock.elapsed();
  save.setInt(kElemAnimationCalledTime, called);
  save.setLink(kElemAnimationOwner, mOwner);
  save.setInt(kElemAnimationSize, mSize);
  save.setBool(kElemAnimationWaiting, mWaiting);
  save.setInt(kElemAnimationWaitingTime, mWaitTime);
  save.setInt(kElemFrameCount, mFrameCount);
  save.setBool(kElemAnimationPreloaded, mPreloaded);
  save.setBool(kElemAnimationFinished, mFinished);
}

void TRunningAnimation::loadState(const TDataHandle& animation) {
  mAnimation = animation;
  const TDataHandle save = animation.findSaveObject(table::kAnimationsSave);
  mLoopsLeft = save.getInt(kElemAnimationLoops);
  mReverse = save.getBool(kElemPlayOppositeDirection);
  mFrameIndex = save.getInt(kElemAnimationCurrentSpriteIndex);
  mSpritePosition = save.getPoint(kElemAnimationCurrentSpritePos);
  mPosition = save.getPoint(kElemAnimationCurrentPosition);
  mOwner = save.getLinkTarget(kElemAnimationOwner);
  mSize = static_cast<int16_t>(save.getInt(kElemAnimationSize));
  mWaiting = save.getBool(kElemAnimationWaiting);
  mWaitTime = save.getInt(kElemAnimationWaitingTime);
  mFrameCount = save.getInt(kElemFrameCount);
  mPreloaded = save.getBool(kElemAnimationPreloaded);
  mFinished = save.getBool(kElemAnimationFinished);
  mTimer.restart();
  // A damaged negative time would hold the frame until the clock catches up.
  mTimer.addOffset(-static_cast<int64_t>(std::max(save.getInt(kElemAnimationCalledTime), 0)));
  mCurrentSprite = getSprite(mFrameIndex);
  loadSprites();
}
