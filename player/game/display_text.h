#pragma once

// A text shown on the screen (speech or a background text).  Until texts
// are built none ever runs.
class TDisplayText {
 public:
  TDisplayText() = default;
  virtual ~TDisplayText() = default;

  bool isRunning() const { return false; }
  void stop() {}
  void updateAndDraw() {}
};
