// Running texts in save games, and the background texts paused by menus.
#include <algorithm>
#include <cstdint>

#include "player/data/game_element_ids.h"
#include "player/game/display_text.h"
#include "player/game/game_controller.h"
#include "player/game/game_upgrade_helpers.h"
#include "player/game/table_ids.h"
#include "player/scene/person.h"

// Writes what loadState needs to go on in the middle of a segment. A missing font or speaker is
// left out rather than saved as an empty link.
void TDisplayText::saveState() const {
  if (mText.isEmpty()) return;
  const TDataHandle save = mText.createSaveObject(table::kTextsSave);
  if (save.isEmpty()) return;
  save.setString(kElemTextRemainingText, mRemaining);
  save.setString(kElemTextCurrentText, mCurrent);
  save.setPoint(kElemTextPosition, mPosition);
  save.setInt(kElemTextTimeToWait, mTimeToWait);
  // A menu's pause does not count as shown.
  TStopwatch shown = mClock;
  // Only the copy is shifted, so the running clock keeps its time. With 5000 ms on the clock and
  // 3000 of them spent in a menu, 2000 are saved.
  if (mPaused) shown.addOffset(gTextPauseClock.elapsed());
  save.setInt(kElemTextTimeElapsed, shown.elapsed());
  if (!mFont.isEmpty()) save.setLink(kElemTextFont, mFont);
  save.setBool(kElemTextBackground, mBackground);
  if (mSpeaker) save.setLink(kElemTextSpeaker, mSpeaker->getRecord());
  save.setBool(kElemTextActive, mActive);
  save.setBool(kElemTextWaitForAudio, mWaitForAudio);
}

void TDisplayText::loadState(const TDataHandle& text, TGameController* game) {
  mGame = game;
  // Ends anything this object was still playing and clears its state, so an empty handle leaves a
  // stopped text.
  stop();
  mText = text;
  if (text.isEmpty()) return;
  const TDataHandle save = text.findSaveObject(table::kTextsSave);
  // The save-game file writes a line break as "<br>", and reads it back so.
  mRemaining = replaceAll(save.getString(kElemTextRemainingText), "<br>", "\n");
  mCurrent = replaceAll(save.getString(kElemTextCurrentText), "<br>", "\n");
  mPosition = save.getPoint(kElemTextPosition);
  mTimeToWait = save.getInt(kElemTextTimeToWait);
  // The position above a speaker is worked out again at the first drawing, from where the speaker
  // then stands.
  mPlaced = false;
  mPaused = false;
  mClock.restart();
  // A damaged negative time would hold the segment until the clock caught up.
  mClock.addOffset(-static_cast<int64_t>(std::max(save.getInt(kElemTextTimeElapsed), 0)));
  mFont = save.getLinkTarget(kElemTextFont);
  mBackground = save.getBool(kElemTextBackground);
  const TDataHandle speaker = save.getLinkTarget(kElemTextSpeaker);
  mSpeaker = speaker.isEmpty() || !game ? nullptr : game->findPersonOrCurrent(speaker);
  mActive = save.getBool(kElemTextActive);
  mWaitForAudio = save.getBool(kElemTextWaitForAudio);
  // Only a speaker's text is drawn from mLines; the others draw mCurrent directly.
  if (mSpeaker) buildLines();
}

// Moves the start of the segment forward. If 1000 ms had passed before a menu of 4000 ms, the
// clock reads 5000 and goes back to 1000.
void TDisplayText::resume(int pauseMilliseconds) {
  mPaused = false;
  mClock.addOffset(pauseMilliseconds);
}

void pauseAllTexts() {
  for (TDisplayText* text : gDisplayTexts) text->pause();
  // One clock serves all paused texts, so each pause must be followed by resumeAllTexts before the
  // next: a second restart would lose the time already measured.
  gTextPauseClock.restart();
}

void resumeAllTexts() {
  for (TDisplayText* text : gDisplayTexts) {
    // A text begun after the pause has no paused time to take off.
    if (!text->isPaused()) continue;
    TPerson* speaker = text->getSpeaker();
    // A walking speaker is left alone, so that the talk animation does not replace the walk.
    if (speaker && !speaker->isWalking()) speaker->startTalkAnimation();
    text->resume(gTextPauseClock.elapsed());
  }
}

void restartTalkAnimations(const TDataHandle& screen) {
  for (TDisplayText* text : gDisplayTexts) {
    TPerson* speaker = text->getSpeaker();
    if (speaker && !speaker->isWalking() && speaker->getScreen() == screen) speaker->startTalkAnimation();
  }
}
