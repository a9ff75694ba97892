/*
 * Shows a centred picture with a status bar while a game loads. readLoadingInfo copies the
 * settings from the Loading object but not the window size, which the caller has to fill in before
 * setup. After setup, each step moves the bar and draw paints the state reached; before it, both
 * do nothing.
 */
#include "player/game/loading_screen.h"

#include <algorithm>

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/graphics/graphics.h"
#include "player/media/sound_manager.h"

void readLoadingInfo(TLoadingInfo& info, const TDataHandle& loading) {
  const TDataHandle statusSprite = loading.getLinkTarget(kElemLoadingStatusSpriteLink);
  info.statusPicture = statusSprite.getNamedSprite(kElemSpriteSprite);
  // The picture's own rect is moved by its position, so statusRect is relative to the loading
  // picture; setup adds the centring offset.
  TRect rect = info.statusPicture.getRect();
  const TPoint& position = info.statusPicture.getPosition();
  rect.left += position.x;
  rect.right += position.x;
  rect.top += position.y;
  rect.bottom += position.y;
  info.statusRect = rect;
  info.loadingPicture = loading.getNamedSprite(kElemLoadingSprite);
  info.grows = !loading.getBool(kElemLoadingStatusCover);
  info.music = loading.getPath(kElemLoadingMusic);
}

void TLoadingScreen::setup(const TLoadingInfo& info, TSoundManager* sound) {
  const int ox = (info.windowWidth - info.loadingPicture.getWidth()) / 2;
  const int oy = (info.windowHeight - info.loadingPicture.getHeight()) / 2;
  TNamedSprite background = info.loadingPicture;
  background.setPosition(TPoint(ox, oy), -1);
  mBackground.loadNamedSprite(background);

  if (sound) {
    mMusicName = info.music.getFullText();
    sound->setBlocked(false);
    if (!info.music.getFileName().empty()) sound->playMusic(mMusicName, 0, 100, 100);
    // Nothing else sounds until the game starts.
    sound->setBlocked(true);
  }

  mStatusRect = info.statusRect;
  mShown = true;
  mGrows = info.grows;
  mStatusSprite.loadNamedSprite(info.statusPicture);
  const TRect cut = info.statusPicture.getRect();
  mFullRight = cut.right;
  TRect draw;
  if (mGrows) {
    // A growing bar starts with no width at its left edge and a source one pixel wide.
    draw = TRect(mStatusRect.left + ox, mStatusRect.top + oy, mStatusRect.left + ox, mStatusRect.bottom + oy);
    mSource = TRect(0, 0, 1, cut.bottom);
  } else {
    draw = TRect(mStatusRect.left + ox, mStatusRect.top + oy, mStatusRect.right + ox, mStatusRect.bottom + oy);
    mSource = TRect(0, 0, mFullRight, cut.bottom);
  }
  mStatusSprite.setDrawRect(draw);
  // Rounded down to whole pixels: a bar 205 wide moves 20 per step.
  mStepWidth = (mStatusRect.right - mStatusRect.left) / kSteps;
  mMaxSteps = kSteps;
  mSetUp = true;
}

void TLoadingScreen::step() {
  if (!mShown || mStepsDone >= mMaxSteps) return;
  ++mStepsDone;
  TRect draw = mStatusSprite.getDrawRect();
  if (mGrows) {
    draw.right += mStepWidth;
    // Capped at the picture's edge: with a picture 200 wide and steps of 20, the tenth step
    // reaches 201 and is cut to 200.
    mSource.right = std::min(mSource.right + mStepWidth, mFullRight);
  } else {
    // A cover gives way from the left while its source loses the same width on the right, down to
    // one pixel.
    draw.left += mStepWidth;
    mSource.right = std::max(mSource.right - mStepWidth, 1);
  }
  mStatusSprite.setDrawRect(draw);
  mStatusSprite.getMotiv().setPosition(TPoint(draw.left, draw.top), -1);
}

void TLoadingScreen::draw() {
  if (!mSetUp) return;
  apply();
  mBackground.draw(1.0f, kNoTint);
  mStatusSprite.setSourceRect(mSource);
  mStatusSprite.drawPart(1.0f);
}

void TLoadingScreen::stopMusic(TSoundManager* sound) {
  if (sound && !mMusicName.empty()) sound->stop(mMusicName);
}
