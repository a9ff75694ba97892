#pragma once
#include "player/data/data_handle.h"
#include "player/files/geometry.h"

class TGameController;
class TPerson;

// A text shown on the screen (speech or a background text).  Until texts
// are built none ever runs: starting one only remembers its Text and its
// speaker, and stopping it forgets the speaker.
class TDisplayText {
 public:
  TDisplayText() = default;
  virtual ~TDisplayText() = default;

  void startText(const TDataHandle& text, TPerson* speaker, const TDataHandle&, const TPoint&, TGameController*,
                 bool) {
    mText = text;
    mSpeaker = speaker;
  }
  bool isRunning() const { return false; }
  const TDataHandle& getText() const { return mText; }
  TPerson* getSpeaker() const { return mSpeaker; }
  // The next segment.
  void skip() {}
  void stop() { mSpeaker = nullptr; }
  void updateAndDraw() {}

 private:
  TDataHandle mText;
  TPerson* mSpeaker = nullptr;
};

// Menu screens pause the background texts and resume them when left.
void pauseAllTexts();
void resumeAllTexts();
// The talk animations of the texts spoken on the screen start again when
// the screen is entered.
void restartTalkAnimations(const TDataHandle& screen);
