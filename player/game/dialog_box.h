#pragma once
#include "player/data/data_handle.h"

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
  void draw() {}

 private:
  TGameController* mGame = nullptr;
  TDataHandle mDialog;
};
