/*
 * Runs a text on the screen from its start to its last segment. Starting one ends whatever the
 * object was showing, fetches string and sound for the current language, fills in the value tags
 * and cuts the first segment. After that the per-frame update moves on when a wait or the speech
 * is over, then draws. A speaker's segment is split into centred lines and placed against the
 * sprite; other texts are drawn as one string at a fixed place.
 */
#include "player/game/display_text.h"
#include "player/game/value_tags.h"

#include <algorithm>

#include "player/data/data_document.h"
#include "player/data/game_element_ids.h"
#include "player/files/log.h"
#include "player/game/font_list.h"
#include "player/game/game_controller.h"
#include "player/game/languages.h"
#include "player/game/table_ids.h"
#include "player/media/sound_manager.h"
#include "player/scene/person.h"

std::vector<TDisplayText*> gDisplayTexts;
TStopwatch gTextPauseClock;

namespace {
// Halving that rounds toward minus infinity.
int floorHalf(int value) { return value >> 1; }
}  // namespace

TDisplayText::TDisplayText() = default;

TDisplayText::TDisplayText(const TDataHandle& text, TPerson* speaker, const TDataHandle& font,
                           const TPoint& position, TGameController* game, bool background)
    : mText(text) {
  start(speaker, font, position, game, background);
  gDisplayTexts.push_back(this);
}

TDisplayText::TDisplayText(const TDataHandle& text, TGameController* game) {
  loadState(text, game);
  gDisplayTexts.push_back(this);
}

// Unlisting here keeps the functions that walk gDisplayTexts from reaching a deleted text; a text
// that was not listed is simply not found.
TDisplayText::~TDisplayText() { std::erase(gDisplayTexts, this); }

void TDisplayText::startText(const TDataHandle& text, TPerson* speaker, const TDataHandle& font,
                             const TPoint& position, TGameController* game, bool background) {
  mText = text;
  start(speaker, font, position, game, background);
}

void TDisplayText::start(TPerson* speaker, const TDataHandle& font, const TPoint& position, TGameController* game,
                         bool background) {
  // The previous speech and talk animation end first, while mSoundFile, mSpeaker and mGame still
  // name them.
  stop();
  mActive = true;
  mPaused = false;
  getLanguageTextAndSound(mText, mRemaining, mSoundFile);
  mBackground = background;
  mSpeaker = speaker;
  mGame = game;
  if (speaker) {
    mFont = speaker->getRecord().getLinkTarget(kElemPersonFont);
  } else {
    mFont = font;
    mPosition = position;
  }
  if (speaker) {
    speaker->stopWalking(true);
    speaker->startTalkAnimation();
  }
  TSoundManager* sounds = game ? game->getSoundManager() : nullptr;
  if (!mSoundFile.empty() && sounds) sounds->play(mSoundFile, 0, game->getSpeechVolume(), false, 1);
  TDataList values;
  if (TDataDocument* document = mText.getDocument()) document->getObjects(table::kValues, values, false);
  // Values go in before the first cut, so a wait counted in characters includes the digits or
  // words of the value. A bad tag ends in stop, which also takes back the sound and talk animation
  // begun above.
  if (!substituteValueTags(mRemaining, values)) {
    rejectInvalidTag();
    return;
  }
  nextSegment();
}

void TDisplayText::stop() {
  TSoundManager* sounds = mGame ? mGame->getSoundManager() : nullptr;
  if (!mSoundFile.empty() && sounds) sounds->stop(mSoundFile);
  mSoundFile.clear();
  if (mSpeaker) mSpeaker->stopTalkAnimation();
  mSpeaker = nullptr;
  mRemaining.clear();
  mTimeToWait = 0;
  mWaitForAudio = false;
  mActive = false;
}

void TDisplayText::rejectInvalidTag() {
  // The text is logged before stop empties mRemaining.
  logPrintf("Warning: Invalid tag in text: '%s'", mRemaining.c_str());
  stop();
}

// Cuts mRemaining at the next pause tag. With "Hi", a p2s tag and "there", the tag starts at 2 and
// closes at 6, so its body is the 2 characters from 4, "2s": "Hi" stays for 2000 ms and "there" is
// left. Without a tag the rest is shown until skipped.
void TDisplayText::nextSegment() {
  mPlaced = false;
  mWaitForAudio = false;
  const size_t tag = mRemaining.find("<p");
  if (tag == std::string::npos) {
    mCurrent = mRemaining;
    mRemaining.clear();
    mTimeToWait = -1;
  } else {
    // Set before the tag is read, because readPauseTag counts mCurrent for a wait by length.
    mCurrent = mRemaining.substr(0, tag);
    const size_t close = mRemaining.find('>', tag + 2);
    if (close == std::string::npos) {
      rejectInvalidTag();
    } else {
      std::string after = mRemaining.substr(close + 1);
      if (!readPauseTag(mRemaining.substr(tag + 2, close - tag - 2))) rejectInvalidTag();
      mRemaining = std::move(after);
    }
  }
  mClock.restart();
  if (!mCurrent.empty()) buildLines();
  // An empty segment alone does not end the text: a tag at the very start gives a silent pause
  // with more to come, and a closing wait for the speech still has to run.
  if (mCurrent.empty() && mRemaining.empty() && !mWaitForAudio) stop();
}

void TDisplayText::buildLines() {
  TFontList* fonts = mGame ? mGame->getFontList() : nullptr;
  if (fonts) fonts->selectFont(mFont);
  mLines.clear();
  mLineOffsets.clear();
  const auto take = [&](const std::string& line) {
    int width = 0;
    int height = 0;
    if (fonts) fonts->measureText(line, width, height);
    mLines.push_back(line);
    mLineOffsets.push_back(width >> 1);
  };
  // Blank lines between breaks stay as empty entries, because drawLines takes a line's height from
  // its index. A break at the very end adds no line.
  size_t begin = 0;
  for (size_t i = 0; i < mCurrent.size();) {
    if (const size_t breakLength = lineBreakAt(mCurrent, i)) {
      take(mCurrent.substr(begin, i - begin));
      i += breakLength;
      begin = i;
    } else {
      ++i;
    }
  }
  if (begin < mCurrent.size()) take(mCurrent.substr(begin));
}

void TDisplayText::placeAboveSpeaker() {
  if (!mSpeaker || !mGame) return;
  mPlaced = true;
  const TRect sprite = mSpeaker->getSpriteRect();
  int width = 0;
  int height = 0;
  if (TFontList* fonts = mGame->getFontList()) {
    fonts->selectFont(mFont);
    fonts->measureText(mCurrent, width, height);
  }
  const TScreen& screen = mGame->getScreen();
  // A background text may lie anywhere in the scrollable area; other speech must fit the part in
  // view now.
  TRect bounds = screen.getScrollLimits();
  if (!mBackground) {
    const TPoint& scroll = screen.getScrollPosition();
    bounds = TRect(scroll.x, scroll.y, scroll.x + screen.getViewWidth(), scroll.y + screen.getViewHeight());
  }
  int x = 0;
  int y = sprite.top;
  int bottom = sprite.top + height;
  // For a sprite from 100 to 140 with its top at 200 and a text of 61 by 20, x is 100 + 20 - 30 =
  // 90 and y is 180. Without room above, the text goes beside the sprite, on the roomier side, and
  // to the right on a tie.
  if (sprite.top - height >= 0) {
    x = sprite.left + floorHalf(sprite.right - sprite.left) - floorHalf(width);
    y = sprite.top - height;
    bottom = sprite.top;
  } else if (sprite.left - bounds.left <= bounds.right - sprite.right) {
    x = sprite.right;
  } else {
    x = sprite.left - width;
  }
  if (x < bounds.left) {
    x = bounds.left;
  } else if (x + width > bounds.right) {
    x = bounds.right - width;
  }
  if (y < bounds.top) {
    y = bounds.top;
  } else if (bottom > bounds.bottom) {
    y = bounds.bottom - height;
  }
  // The stored x is the middle of the text, 90 + 30 = 120 in that case, since drawLines subtracts
  // half of each line's width.
  mPosition = TPoint(x + floorHalf(width), y);
}

bool TDisplayText::isSpeechPlaying() const {
  // Without a sound manager no speech plays: the segment ends at once.
  TSoundManager* sounds = mGame ? mGame->getSoundManager() : nullptr;
  return sounds && sounds->isPlaying(mSoundFile);
}

void TDisplayText::updateAndDraw() {
  if (mPaused) return;
  TFontList* fonts = mGame ? mGame->getFontList() : nullptr;
  if (fonts) fonts->selectFont(mFont);
  // A wait of -1 fails the first test, so such a segment ends only by a skip or with its speech.
  if ((mTimeToWait >= 0 && mClock.elapsed() >= mTimeToWait) || (mWaitForAudio && !isSpeechPlaying())) {
    nextSegment();
  }
  // A text that ended or stopped at a bad tag shows nothing more.
  if (!mActive || mCurrent.empty() || !fonts) return;
  if (mSpeaker) {
    // The wait was checked before this, so a text runs on unseen while its speaker is on another
    // screen.
    if (!(mSpeaker->getScreen() == mGame->getScreen().getRecord())) return;
    if (mSpeaker->isWalking() || !mPlaced) placeAboveSpeaker();
    fonts->drawLines(mLines, mLineOffsets, mPosition, mSpeaker->getAlpha());
  } else {
    fonts->drawText(mCurrent, mPosition.x, mPosition.y, 1.0f);
  }
}
