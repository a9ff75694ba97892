#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/files/geometry.h"
#include "player/files/stopwatch.h"

class TGameController;
class TPerson;

// A text on the screen: what a person says (drawn above the speaker) or a
// text at a place.  The Text's string in the current language is shown in
// segments cut at pause tags, each for the time its tag gives; value tags
// show the game's values.  Texts register themselves by address, so they
// are not copied.
class TDisplayText {
 public:
  // Empty and not running; not one of the background texts.
  TDisplayText();
  // Starts the text at once and lists it with the background texts.
  TDisplayText(const TDataHandle& text, TPerson* speaker, const TDataHandle& font, const TPoint& position,
               TGameController* game, bool background);
  // A background text of a save game, restored (loadState) and listed
  // with the background texts as a started one is.
  TDisplayText(const TDataHandle& text, TGameController* game);
  // Does not stop the speech: owners call stop first.
  virtual ~TDisplayText();
  TDisplayText(const TDisplayText&) = delete;
  TDisplayText& operator=(const TDisplayText&) = delete;

  void startText(const TDataHandle& text, TPerson* speaker, const TDataHandle& font, const TPoint& position,
                 TGameController* game, bool background);
  // A speaker's text uses the speaker's font and is placed above it; the
  // font and the position given are for a text without a speaker.
  void start(TPerson* speaker, const TDataHandle& font, const TPoint& position, TGameController* game,
             bool background);
  bool isRunning() const { return mActive; }
  const TDataHandle& getText() const { return mText; }
  TPerson* getSpeaker() const { return mSpeaker; }
  // The next segment (a click or a key).
  void skip() { nextSegment(); }
  // Ends the speech, the talk animation and the text; the last segment is
  // kept but no longer drawn.
  void stop();
  // Once a frame: the next segment when this one is over, then drawing.
  void updateAndDraw();

  // The state of a running text in the save tables, and back.
  void saveState() const;
  void loadState(const TDataHandle& text, TGameController* game);

  void nextSegment();
  // The current segment's lines and half of each one's width.
  void buildLines();
  // The position of the segment above the speaker, inside the bounds.
  void placeAboveSpeaker();

  // Menu screens freeze the background texts.
  void pause() { mPaused = true; }
  // The time of the pause does not count.
  void resume(int pauseMilliseconds);
  bool isPaused() const { return mPaused; }

  const std::string& getRemaining() const { return mRemaining; }
  const std::string& getCurrent() const { return mCurrent; }
  const std::vector<std::string>& getLines() const { return mLines; }
  const std::vector<int>& getLineOffsets() const { return mLineOffsets; }
  const std::string& getSoundFile() const { return mSoundFile; }
  // Milliseconds; -1 until skipped (or until the speech ends).
  int getTimeToWait() const { return mTimeToWait; }
  const TDataHandle& getFont() const { return mFont; }
  const TPoint& getPosition() const { return mPosition; }
  bool isBackground() const { return mBackground; }
  bool isWaitingForAudio() const { return mWaitForAudio; }

 private:
  // The wait of a pause tag's body; false for a body that is no tag.
  bool readPauseTag(const std::string& body);
  void rejectInvalidTag();
  bool isSpeechPlaying() const;

  TDataHandle mText;
  TStopwatch mClock;
  std::string mRemaining;
  std::string mCurrent;
  std::vector<std::string> mLines;
  std::vector<int> mLineOffsets;
  std::string mSoundFile;
  int mTimeToWait = 0;
  TDataHandle mFont;
  TPoint mPosition{-1, -1};
  bool mActive = false;
  bool mBackground = false;
  bool mWaitForAudio = false;
  bool mPaused = false;
  bool mPlaced = false;
  TPerson* mSpeaker = nullptr;
  TGameController* mGame = nullptr;
};

// The texts made with the starting constructor: the background texts.
extern std::vector<TDisplayText*> gDisplayTexts;
// Restarted when the texts are paused.
extern TStopwatch gTextPauseClock;

// Menu screens pause the background texts and resume them when left.
void pauseAllTexts();
void resumeAllTexts();
// The talk animations of the texts spoken on the screen start again when
// the screen is entered.
void restartTalkAnimations(const TDataHandle& screen);
