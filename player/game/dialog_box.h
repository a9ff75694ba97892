#pragma once
#include "player/data/data_handle.h"
#include "player/files/geometry.h"

class TGameController;

// The conversation box.  Until conversations are built it only remembers
// which Dialog it was opened with; nothing is drawn.
class TDialogBox {
 public:
  TDialogBox() = default;
  virtual ~TDialogBox() = default;

  void setGame(TGameController* game) { mGame = game; }
  void open(const TDataHandle& dialog) { mDialog = dialog; }
  bool isOpen() const { return !mDialog.isEmpty(); }
  const TDataHandle& getDialog() const { return mDialog; }
  void close() { mDialog.release(); }
  bool hasHighlight() const { return false; }
  // The line under the mouse is highlighted; a click chooses it.
  void hover(const TPoint&) {}
  void click() {}
  void draw() {}

 private:
  TGameController* mGame = nullptr;
  TDataHandle mDialog;
};
