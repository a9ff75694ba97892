#pragma once
#include "player/data/data_handle.h"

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

// Menu screens pause the background texts and resume them when left.
void pauseAllTexts();
void resumeAllTexts();
// The talk animations of the texts spoken on the screen start again when
// the screen is entered.
void restartTalkAnimations(const TDataHandle& screen);
