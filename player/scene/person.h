#pragma once
#include "player/data/data_handle.h"
#include "player/files/geometry.h"

class TGameController;

// A person of the game, standing on a screen.  Until persons are built it
// holds its record and its screen only.
class TPerson {
 public:
  TPerson(const TDataHandle& person, const TDataHandle& screen) : mRecord(person), mScreen(screen) {}
  virtual ~TPerson() = default;
  TPerson(const TPerson&) = delete;
  TPerson& operator=(const TPerson&) = delete;

  void init(TGameController* game) { mGame = game; }
  void setGame(TGameController* game) { mGame = game; }
  void placeOnScreen(const TDataHandle& screen, const TPoint&, int) { mScreen = screen; }
  void preloadGraphics() {}
  void finishWalk() {}
  void resetIdleTimer() {}
  void updateBagConditions() {}
  virtual void stopAnimation(bool /*stopRunning*/, bool /*standAfterwards*/) {}
  void placeBags(bool, bool, bool, int&, int&, int& left, int& top) { left = top = 0; }
  TPoint getPosition() const { return TPoint(-1, -1); }
  void getSpriteSize(int& width, int& height) const { width = height = 0; }

  const TDataHandle& getRecord() const { return mRecord; }
  const TDataHandle& getScreen() const { return mScreen; }

 private:
  TDataHandle mRecord;
  TDataHandle mScreen;
  TGameController* mGame = nullptr;
};
