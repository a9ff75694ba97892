#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "player/files/stopwatch.h"
#include "player/scene/bag.h"
#include "player/scene/character.h"
#include "player/scene/comment_table.h"
#include "player/scene/outfit_frames.h"
#include "player/scene/way_system.h"

class TFilePath;
class TGameController;
class TItem;
class TRunningAnimation;
class TSprite;

// Walking states.
constexpr int kPersonStanding = 2;
constexpr int kPersonWalking = 3;

// What the person's running animation is for.
enum TPersonAnimationMode : int {
  kAnimationModeNone = 0,
  kAnimationModeAction = 1,
  kAnimationModeRandom = 2,  // idle
  kAnimationModeTalk = 3,
  kAnimationModeStanding = 4,
};

// Angle tables findDirectionIndex chooses from.
constexpr int kWalkDirections = 0;
constexpr int kTalkDirections = 3;
constexpr int kStandingDirections = 4;

// Shared by all followers: re-planning a follow walk happens at most once a
// second for all of them together.
extern TStopwatch gFollowTimer;

// A figure of the game: stands on one screen, walks along the ways of its
// way system, shows its outfit's frames and animations, carries items and
// owns the interface and inventory bags shown while it is the current
// person.
class TPerson : public TCharacter {
 public:
  TPerson(const TDataHandle& person, const TDataHandle& screen);
  ~TPerson() override;

  bool isReachedBy(TPerson* person) const override;
  void turnPersonTowards(TPerson* person) override;
  void walkPersonHere(TPerson* person) override;
  void draw() override;
  void releaseGraphics() override;
  void removeAnimation(TRunningAnimation* animation) override;
  void loadState() override;
  void saveState() override;
  bool receiveItem(TInteraction& interaction) override;
  TRect getSpriteRect() const override;

  // Construction and placement.
  void init(TGameController* game);
  void setGame(TGameController* game) { mGame = game; }
  void placeOnScreen(const TDataHandle& screen, const TPoint& point, int angle);
  const TDataHandle& getScreen() const { return mScreen; }
  int getScale() const;
  void getSpriteSize(int& width, int& height) const;
  bool isWalking() const { return mState != 0 && mState != kPersonStanding; }
  int getState() const { return mState; }
  const TPointF& getExactPosition() const { return mExactPosition; }
  int getFrameIndex() const { return mFrameIndex; }
  TWaySystem& getWaySystem() { return mWaySystem; }

  // Walking.
  void walkTo(int x, int y, bool noSound);
  void walkToObject(const TDataHandle& object, bool executeAction, bool noSound);
  void updateWalk();
  void finishWalk();
  void stopWalking(bool playStanding);
  void setDirection(int angle);
  int getDirection() const;
  int getDirectionIndex() const { return mDirectionIndex; }
  void resumeTimers();
  const TDataHandle& getDestinationObject() const { return mDestinationObject; }
  bool executesAtDestination() const { return mExecuteDestination != 0; }

  // Approaching and following.
  void approach(TPerson* other);
  void follow(TPerson* other, const TDataHandle& action, int reach);
  void stopFollowing();
  void updateFollow();
  bool isWithinReach(const TPerson* other, bool followMode) const;
  TPerson* getFollowTarget() const { return mFollowTarget; }
  TPerson* getApproachTarget() const { return mApproachTarget; }

  // Walking sound, font, speed.
  void startWalkingSound();
  void stopWalkingSound();
  void setWalkingSound(const TFilePath& path);
  const std::string& getWalkingSound() const { return mWalkingSound; }
  bool isWalkingSoundPlaying() const { return mWalkingSoundPlaying != 0; }
  // Pan and volume of the playing walking sound for the current scroll.
  void walkingSoundPlacement(int& pan, int& volume) const;
  void setFont(const TDataHandle& font);
  void setSpeed(int speed);
  float getSpeed() const { return mSpeed; }

  // Items.
  void addItem(const TDataHandle& object);
  void removeItem(const TDataHandle& object);
  void removeAllItems();
  void giveAllItemsTo(TPerson* other);
  const std::vector<TItem*>& getItems() const { return mItems; }

  // Outfits, animations and comments.
  void setOutfit(const TDataHandle& outfit);
  const TDataHandle& getOutfit() const { return mOutfit; }
  const TOutfitFrames& getOutfitFrames() const { return mFrames; }
  int findDirectionIndex(int angle, int table) const;
  TRunningAnimation* playAnimation(const TDataHandle& animation, int mode, bool flag);
  virtual void stopAnimation(bool stopRunning, bool standAfterwards);
  void stopTalkAnimation();
  void startTalkAnimation();
  void playStandingAnimation();
  void playRandomAnimation();
  void updateIdle();
  void resetIdleTimer();
  int getIdleDelay() const { return mIdleDelay; }
  bool isPlayingActionAnimation() const { return mAnimationMode == kAnimationModeAction; }
  int getAnimationMode() const { return mAnimationMode; }
  TDataHandle getCurrentAnimationRecord() const;
  void preloadGraphics();
  void preloadStandingAnimations();
  void unloadStandingAnimations();
  void setCommentSet(const TDataHandle& commentSet);
  const TCommentTable& getComments() const { return mComments; }
  // Virtual so that tests can see the default reactions.
  virtual void speakComment(const TDataHandle& command);

  // Interface and inventory bags.
  TBag& getInterfaceBag() { return mInterfaceBag; }
  TBag& getInventoryBag() { return mInventoryBag; }
  // The bag that holds the items.
  TBag* getActiveBag() { return mActiveBag; }
  void setInterface(const TDataHandle& bag);
  void setInventory(const TDataHandle& bag);
  void showInterface(bool show);
  void showInventory(bool show);
  bool isInterfaceShown() const { return mInterfaceBag.isVisible(); }
  bool isInventoryShown() const { return mInventoryBag.isVisible(); }
  void updateBagConditions();
  void placeBags(bool showInterface, bool showInventory, bool atCursor, int& width, int& height, int& left,
                 int& top);

 private:
  // Standing again: frame -1, walking sound stopped, approach target
  // cleared, and the standing animation when asked.
  void stand(bool playStanding);
  // The running animation is stopped and forgotten (mode 0); with
  // standAfterwards a standing person starts its standing animation unless
  // a standing animation was stopped.
  void haltAnimation(bool stopRunning, bool standAfterwards);
  // Movement, reach and drawing use at least 1 percent.
  int effectiveScale() const;
  // The frame becomes the shown sprite with its foot at the position.
  void showFrame(TSprite& frame, const TPoint& foot);
  // A walk frame index past the current direction's walk frames (another
  // outfit's, or another direction's) starts them again at the first, so
  // that a walking person always shows a frame.
  void keepFrameInDirection();
  bool onCurrentScreen() const;
  // The angle of the current direction, or fallback without one.
  int currentAngle(int fallback) const;
  void freeOutfit();
  void resetIdleDelay();
  // Finds the screen's way points and borders for a person at point.
  void loadWays(const TDataHandle& screen, const TPoint& point);
  void setPositionExactly(const TPoint& point);
  // walkTo; true when the person stood at the target already, so that the
  // walk ended at once.
  bool startWalk(int x, int y, bool noSound);
  // Plans the way across a border to target; false when there is none.
  bool planWayAcross(const TDataHandle& nearest, const TPoint& target);
  // Stands at the end of a walk, at its object when there is one.
  void arrive(bool replay);
  // At the end of a walk back onto the floor, walks on to its target; false
  // when the walk was no way back.
  bool walkOnAfterWayBack(bool replay);
  TItem* findItem(const TDataHandle& object) const;
  TItem* takeItem(const TDataHandle& object);

  TBag mInterfaceBag;
  TBag mInventoryBag;
  TBag* mActiveBag = nullptr;
  std::vector<TItem*> mItems;
  TPointF mExactPosition{0.0f, 0.0f};
  int mState = kPersonStanding;
  int mDirectionIndex = -1;
  TDataHandle mDestinationObject;
  uint8_t mExecuteDestination = 0;
  int mFrameIndex = -1;
  TStopwatch mWalkTimer;
  float mSpeed = 350.0f;
  uint8_t mScaled = 0;
  int mScaleFactor = 100;
  std::string mWalkingSound;
  uint8_t mHasWalkingSound = 0;
  uint8_t mWalkingSoundPlaying = 0;
  TWaySystem mWaySystem;
  TDataHandle mScreen;
  TDataHandle mOutfit;
  TOutfitFrames mFrames;
  TStopwatch mFrameTimer;
  int mAnimationMode = kAnimationModeNone;
  TAnimationChoices mTalkAnimations;
  TAnimationChoices mStandingAnimations;
  TStopwatch mIdleClock;
  int mIdleDelay = 10000;
  TPerson* mFollowTarget = nullptr;
  TPerson* mApproachTarget = nullptr;
  TDataHandle mFollowAction;
  int mFollowReach = 0;
  TCommentTable mComments;
  uint8_t mHasBorders = 0;
  // The target of a walk that first goes back onto the floor.
  std::optional<TPoint> mTargetAfterWayBack;
  // An arrival's use of its object is being replayed.
  bool mReplayingArrival = false;
  TGameController* mGame = nullptr;
};

// The direction facing away: angle + 180, kept below 360.
inline int oppositeDirection(int angle) { return angle + 180 < 360 ? angle + 180 : angle - 180; }
