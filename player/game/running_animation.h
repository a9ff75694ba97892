#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/files/geometry.h"
#include "player/files/stopwatch.h"
#include "player/graphics/image_buffer.h"

class TElement;
class TGameController;
class TSprite;

// One Animation being played: it chooses the frame to show, counts the
// loops, waits between random loops, moves along, plays frame sounds and
// starts frame actions, and tells its owner's element when it goes.
class TRunningAnimation {
 public:
  explicit TRunningAnimation(const TDataHandle& animation);
  // The elements showing it forget it: the owner's element as the game
  // finds it, then any other element still holding it.
  ~TRunningAnimation();
  TRunningAnimation(const TRunningAnimation&) = delete;
  TRunningAnimation& operator=(const TRunningAnimation&) = delete;

  // From the first frame (or the random wait before it); the loops left
  // are not reset.
  void start(bool reverse, int size);
  void tick();
  // The current frame at its place (scaled by the size) plus the offset.
  void draw(int offsetX, int offsetY, float alpha, TColorWord tint);
  // Moves the origin; the frame shown moves with it at once.
  void setPosition(const TPoint& position);
  TSprite* getCurrentSprite() const { return mCurrentSprite; }
  // The owner is no longer told when the animation goes.
  void clearOwner() { mOwner.release(); }
  bool isMoving() const { return mMoving; }
  bool hasFrame() const { return mFrameIndex >= 0 && mFrameIndex < spriteCount(); }
  void setScrollFactor(int x, int y);
  void loadSprites();
  void releaseSprites();

  // An AnimationSave object of the document, or the state read back from
  // the one of the Animation.
  void saveState() const;
  void loadState(const TDataHandle& animation);

  const TDataHandle& getAnimation() const { return mAnimation; }
  const TDataHandle& getOwner() const { return mOwner; }
  bool isOwnedByFixture() const { return mOwnedByFixture; }
  bool isPaused() const { return mPaused; }
  void setPaused(bool paused) { mPaused = paused; }
  bool isFinished() const { return mFinished; }
  void setFinished(bool finished) { mFinished = finished; }
  bool isPreloaded() const { return mPreloaded; }
  void setPreloaded(bool preloaded) { mPreloaded = preloaded; }
  bool isReverse() const { return mReverse; }
  // 0: endless.
  int getLoopsLeft() const { return mLoopsLeft; }
  int getFrameIndex() const { return mFrameIndex; }
  int getFrameCount() const { return mFrameCount; }
  bool isWaiting() const { return mWaiting; }
  int getWaitTime() const { return mWaitTime; }
  int getSize() const { return mSize; }
  const TPoint& getPosition() const { return mPosition; }
  const TPoint& getSpritePosition() const { return mSpritePosition; }
  int spriteCount() const { return static_cast<int>(mSprites.size()); }
  TSprite* getSprite(int index) const;
  TStopwatch& getTimer() { return mTimer; }
  const TStopwatch& getTimer() const { return mTimer; }

  // The elements holding the animation as current or further animation;
  // kept by TElement, so that neither side outlives the other's pointer.
  void addHolder(TElement* element);
  void dropHolder(TElement* element);
  const std::vector<TElement*>& getHolders() const { return mHolders; }

 private:
  void chooseFirstFrame();
  void chooseNextFrame();
  bool loopEnded() const;
  void endLoop();
  void restartLoop();
  void startRandomWait();
  void runFrameEvents(int index);
  int randomIndex() const;
  // 0 for an index outside the pause list: such a frame is left at once.
  int framePause(int index) const;
  void placeSprite();

  TDataHandle mAnimation;
  bool mLoopRandom = false;
  bool mReverse = false;
  bool mRandomOrder = false;
  bool mMoving = false;
  bool mResetPosition = false;
  int mLoopsLeft = 0;
  bool mWaiting = false;
  int mWaitTime = 0;
  int mFrameCount = 0;
  std::vector<std::unique_ptr<TSprite>> mSprites;
  TSprite* mCurrentSprite = nullptr;
  std::vector<int> mFramePauses;
  int16_t mSize = 100;
  TDataList mFrames;
  TDataHandle mOwner;
  bool mOwnedByFixture = false;
  bool mPaused = false;
  bool mFinished = false;
  int mFrameIndex = -1;
  TPoint mSpritePosition{-1, -1};
  TPoint mPosition{-1, -1};
  TStopwatch mTimer;
  bool mPreloaded = false;
  std::vector<TElement*> mHolders;
};

// The running animations in start order.  Entries are appended while the
// list is stepped; removals during the step wait for its end.
extern std::vector<std::unique_ptr<TRunningAnimation>> gRunningAnimations;
// The controller whose elements show the animations.
extern TGameController* gAnimationGame;

void setAnimationGame(TGameController* game);

// Starts the Animation, or a preloaded one of it that has finished again.
// Null for an empty handle, an Animation without sprites, or one that
// already runs (it is not restarted).
TRunningAnimation* startAnimation(const TDataHandle& animation, bool reverse, int size);
// Built ahead of its start, finished; not stepped until started.
void preloadAnimation(const TDataHandle& animation, bool loadPictures);
// Deletes the first preloaded running animation of the Animation.
void unloadAnimation(const TDataHandle& animation);
// A preloaded one is finished, any other deleted.
void stopAnimation(const TDataHandle& animation);
void stopRunningAnimation(const TDataHandle& animation);
bool isAnimationRunning(const TDataHandle& animation);
TRunningAnimation* findRunningAnimation(const TDataHandle& animation);
TRunningAnimation* findAnimationByOwner(const TDataHandle& owner);
// The running animations of the element's record attach to the element.
void attachAnimationsToElement(TElement* element);
// Steps every animation neither paused nor finished; those that finished
// are told to their owner and start their action, and afterwards every
// finished one that is not preloaded is deleted.
void tickAnimations();
// Menu screens pause every animation; the time in the menu does not count.
void pauseAllAnimations();
void resumeAllAnimations();
// Into the document's AnimationSave objects and back, with a save game.
void saveAllAnimations();
void restoreAnimations();
void stopAllAnimations();
// On every screen change: endless animations end unless a fixture owns
// them or they are preloaded.
void purgeEndlessAnimations();
// The Tab key's list of the running animations in the log.
void dumpAnimations();

// Deletes every running animation and forgets the game.
void resetRunningAnimationsForTests();
