#include "player/game/game_controller.h"

#include "player/game/cursor_manager.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/scene/person.h"

TGameController* gGameController = nullptr;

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
}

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
    text->stop();
    delete text;
  }
  mBackgroundTexts.clear();
  mCurrentText.stop();
}

void TGameController::update() {
  tickAnimations();
  updateWalking();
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

void TGameController::updateWalking() {
  if (mScreen.isMenu()) return;
  for (TPerson* person : mPersons) {
    person->updateWalk();
    person->updateFollow();
  }
}
