#pragma once
#include "player/data/data_handle.h"

class TGameController;

// The hovered element, the active command and the held item.  Until
// interactions are built it only knows its game.
class TInteractionState {
 public:
  TInteractionState() = default;
  virtual ~TInteractionState() = default;

  void setGame(TGameController* game) { mGame = game; }
  TGameController* getGame() const { return mGame; }
  // True when no element is hovered.
  bool isEmpty() const { return true; }
  void update() {}
  void clearSaved() {}
  bool dropItem(bool) { return false; }
  void getHoverObject(TDataHandle& out) const { out.release(); }

 private:
  TGameController* mGame = nullptr;
};
