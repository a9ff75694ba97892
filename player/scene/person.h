#pragma once
#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "player/scene/bag.h"
#include "player/scene/element.h"

class TGameController;

// A person of the game, standing on a screen.  Until persons are built it
// holds its record, its screen, its position and direction, its two bags
// and what it was last asked to walk to or comment on; it draws nothing
// and is never hit.
class TPerson : public TElement {
 public:
  TPerson(const TDataHandle& person, const TDataHandle& screen) : TElement(person), mScreen(screen) {}
  ~TPerson() override = default;

  void init(TGameController* game) { mGame = game; }
  void setGame(TGameController* game) { mGame = game; }
  void placeOnScreen(const TDataHandle& screen, const TPoint& point, int angle) {
    mScreen = screen;
    mPosition = point;
    if (angle != -1) mDirection = angle;
  }
  void finishWalk() {}
  virtual void stopAnimation(bool /*stopRunning*/, bool /*standAfterwards*/) {}
  void placeBags(bool, bool, bool, int&, int&, int& left, int& top) { left = top = 0; }
  const TDataHandle& getScreen() const { return mScreen; }
  int getDirection() const { return mDirection; }
  void setDirection(int angle) { mDirection = angle; }
  // A person's depth is the y of its position.
  int getDepth() const override { return mPosition.y; }
  void getSpriteSize(int& width, int& height) const {
    width = 0;
    height = 0;
  }

  void preloadGraphics() {}
  void preloadStandingAnimations() {}
  void unloadStandingAnimations() {}
  void playStandingAnimation() {}
  void resetIdleTimer() {}
  void resumeTimers() {}
  void startWalkingSound() {}
  bool isWalkingSoundPlaying() const { return false; }
  void stopWalkingSound() {}
  void updateBagConditions() {}

  void walkToObject(const TDataHandle& object, bool executeDestination, bool) {
    mWalkTarget = object;
    mExecuteDestination = executeDestination;
  }
  const TDataHandle& getWalkTarget() const { return mWalkTarget; }
  bool executesAtWalkTarget() const { return mExecuteDestination; }
  void speakComment(const TDataHandle& command) {
    mCommentCommand = command;
    ++mComments;
  }
  int commentsSpoken() const { return mComments; }
  const TDataHandle& getCommentCommand() const { return mCommentCommand; }

  TBag& getInterfaceBag() { return mInterfaceBag; }
  TBag& getInventoryBag() { return mInventoryBag; }
  // The bag that holds the items.
  TBag* getActiveBag() { return &mInterfaceBag; }

 private:
  TDataHandle mScreen;
  TGameController* mGame = nullptr;
  int mDirection = 270;
  TDataHandle mWalkTarget;
  bool mExecuteDestination = false;
  TDataHandle mCommentCommand;
  int mComments = 0;
  TBag mInterfaceBag;
  TBag mInventoryBag;
};

// The direction facing away: angle + 180, kept below 360.
inline int oppositeDirection(int angle) { return angle + 180 < 360 ? angle + 180 : angle - 180; }
