/*
 * Drives the running game frame by frame and owns its persons and background texts. The update
 * pass moves scrolling, sounds, persons, animations and actions on and sets the cursor's state.
 * Separate drawing calls show the texts and the conversation, and report whether the foreground
 * text was running or the conversation open.
 */
#include "player/game/game_controller.h"

#include <algorithm>

#include "player/game/cursor_manager.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/media/sound_manager.h"
#include "player/scene/person.h"

TGameController* gGameController = nullptr;

namespace {
// Milliseconds between two passes over the walking sounds.
constexpr int kPersonSoundInterval = 500;
}  // namespace

TGameController::TGameController() {
  mSceneLayer = &mScreen;
  mInteraction.setGame(this);
  mScreen.setGame(this);
  mDialogBox.setGame(this);
}

TGameController::~TGameController() {
  stopAllAnimations();
  // Texts and the conversation name their speakers: they end before the
  // persons do.
  stopAllTexts();
  mDialogBox.close();
  for (TPerson* person : mPersons) delete person;
  mPersons.clear();
  mCurrentPerson = nullptr;
  mFollowedPerson = nullptr;
  mKeyActions.clear();
  // Animations started after this game is gone must not call into it.
  if (gAnimationGame == this) setAnimationGame(nullptr);
}

// Ended background texts are removed first, so one that ends while being drawn below stays listed
// until the next call. Deleting a text also takes it out of gDisplayTexts.
bool TGameController::drawTexts() {
  std::erase_if(mBackgroundTexts, [](TDisplayText* text) {
    if (text->isRunning()) return false;
    text->stop();
    delete text;
    return true;
  });
  mScreen.apply();
  for (TDisplayText* text : mBackgroundTexts) text->updateAndDraw();
  if (mCurrentText.isRunning()) {
    mCurrentText.updateAndDraw();
    // Reported even if the text ended in this very update; the cursor comes back on the next call.
    return true;
  }
  if (!mCursorHidden) mCursorLayer->setVisible(true);
  return false;
}

bool TGameController::drawDialog() {
  if (!mDialogBox.isOpen()) return false;
  mCursorLayer->setVisible(true);
  mDialogBox.draw();
  return true;
}

void TGameController::stopAllTexts() {
  for (TDisplayText* text : mBackgroundTexts) {
    // The destructor does not end speech or talk animation, so stop has to come before the delete.
    text->stop();
    delete text;
  }
  mBackgroundTexts.clear();
  mCurrentText.stop();
}

void TGameController::update() {
  updateScrolling();
  updatePersonSounds();
  updatePersons();
  tickAnimations();
  updateWalking();
  // While a conversation is open, only its highlight decides the cursor and the pending
  // interaction is ignored.
  if (mDialogBox.isOpen()) {
    if (mDialogBox.hasHighlight()) {
      mCursorLayer->activate();
    } else {
      mCursorLayer->deactivate();
    }
  } else if (!mInteraction.isEmpty()) {
    mCursorLayer->activate();
  } else {
    mCursorLayer->deactivate();
  }
  tickActions();
  purgeFinishedActions();
  mCursorLayer->animate();
  edgeScroll();
  mScreen.sortDrawOrder();
}

// Maps the view's left edge to -100, its middle to 0 and its right edge to 100. In a view 800 wide
// the divisor is 4, so a person 600 pixels in gets 600 / 4 - 100 = 50, and one at 1000 is held at
// 100. Without a view width, balance is left untouched.
bool walkingSoundBalance(int personX, int scrollX, int viewWidth, int& balance) {
  if (viewWidth <= 0) return false;
  const double shown = static_cast<double>(personX - scrollX) / (static_cast<double>(viewWidth) * 0.005) - 100.0;
  balance = static_cast<int>(std::clamp(shown, -100.0, 100.0));
  return true;
}

void TGameController::updatePersonSounds() {
  if (mPersonSoundStopwatch.elapsed() < kPersonSoundInterval) return;
  if (mSoundManager) {
    for (TPerson* person : mPersons) {
      if (!isOnCurrentScreen(person) || !person->isWalkingSoundPlaying()) continue;
      int balance = 0;
      if (!walkingSoundBalance(person->getPosition().x, mScreen.getScrollPosition().x, mScreen.getViewWidth(),
                               balance)) {
        continue;
      }
      mSoundManager->setVolume(person->getWalkingSound(), person->getScale(), balance);
    }
  }
  mPersonSoundStopwatch.restart();
}

void TGameController::updatePersons() {
  // Only persons on the current screen idle, whereas updateWalking moves those on other screens
  // too.
  for (TPerson* person : mPersons) {
    if (isOnCurrentScreen(person)) person->updateIdle();
  }
}

void TGameController::updateWalking() {
  // On a menu screen nobody walks or follows.
  if (mScreen.isMenu()) return;
  for (TPerson* person : mPersons) {
    person->updateWalk();
    person->updateFollow();
  }
}

bool TGameController::isOnCurrentScreen(const TPerson* person) const {
  // The test for an empty screen keeps a person who is nowhere from matching a scene that has no
  // record.
  return person && !person->getScreen().isEmpty() && person->getScreen() == mScreen.getRecord();
}
