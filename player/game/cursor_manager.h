#pragma once
#include "player/data/data_handle.h"
#include "player/scene/view.h"

class TGameController;

// The mouse cursor layer: the game's cursors, the one selected, and the
// item dragged with it.  Until cursors are built it keeps its place, its
// shown state, the last selection and the dragged item's record, and
// draws nothing.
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

  // key: a Cursor's object id (byCursorKey) or a command Button's.
  void selectCursor(bool active, int key, bool byCursorKey) {
    mSelectedActive = active;
    mSelectedKey = key;
    mSelectedByCursorKey = byCursorKey;
  }
  void selectCursorKeepState(int key, bool byCursorKey) { selectCursor(mSelectedActive, key, byCursorKey); }
  int getSelectedKey() const { return mSelectedKey; }
  bool isSelectedByCursorKey() const { return mSelectedByCursorKey; }

  void startDrag(const TDataHandle& item, TGameController*) { mDragged = item; }
  void stopDrag() { mDragged.release(); }
  const TDataHandle& getDraggedItem() const { return mDragged; }

 private:
  TPoint mPosition{0, 0};
  bool mSelectedActive = false;
  int mSelectedKey = -1;
  bool mSelectedByCursorKey = false;
  TDataHandle mDragged;
};
