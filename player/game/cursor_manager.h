#pragma once
#include "player/data/data_handle.h"
#include "player/scene/view.h"

// The mouse cursor layer: the game's cursors, the one selected, and the
// item dragged with it.  Until cursors are built it keeps its place and its
// shown state and draws nothing.
class TCursorManager : public TView {
 public:
  TCursorManager() = default;
  ~TCursorManager() override = default;

  void draw() override {}
  void setPosition(int x, int y) { mPosition = TPoint(x, y); }
  const TPoint& getPosition() const { return mPosition; }

  void addCursor(const TDataHandle&) {}
  void addCommandKey(int, int) {}
  void animate() {}
  void activate() {}
  void deactivate() {}

 private:
  TPoint mPosition{0, 0};
};
