#pragma once

class TGameController;

// The conversation box.  Until conversations are built none is ever open.
class TDialogBox {
 public:
  TDialogBox() = default;
  virtual ~TDialogBox() = default;

  void setGame(TGameController* game) { mGame = game; }
  bool isOpen() const { return false; }
  void close() {}
  bool hasHighlight() const { return false; }
  void draw() {}

 private:
  TGameController* mGame = nullptr;
};
