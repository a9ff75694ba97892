#pragma once
#include "player/data/data_handle.h"
#include "player/scene/view.h"

class TGameController;

// The current screen: the scene layer of the engine.  Until screens are
// built it holds the record of the screen to enter and draws nothing.
class TScreen : public TView {
 public:
  TScreen() = default;
  ~TScreen() override = default;

  void setGame(TGameController* game) { mGame = game; }
  TGameController* getGame() const { return mGame; }

  void draw() override {}
  const TDataHandle& getRecord() const { return mRecord; }
  void setRecord(const TDataHandle& record) { mRecord = record; }
  bool isMenu() const { return false; }
  void changeScreen(const TDataHandle&, bool, bool, bool) {}
  void sortDrawOrder() {}
  void updateObjectConditions() {}
  void setPendingScroll(const TPoint&) {}

 private:
  TGameController* mGame = nullptr;
  TDataHandle mRecord;
};
