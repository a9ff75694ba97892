// The run-time state of the game into the Game object and the save tables,
// and back after a save game was read.
#include <cmath>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/savegame_files.h"
#include "player/game/savegame_steps.h"
#include "player/scene/person.h"

namespace {

std::string nameOf(const TDataHandle& record) { return record.isEmpty() ? "none" : record.getName(); }

// The brightness in percent, truncated.  A brightness set from a percent
// is that percent times 0.01 in float, which may lie a hair below it (60
// gives 0.59999996): truncated as it is, every save would take a percent
// off.  Within a thousandth of a percent the whole percent counts.
int brightnessPercent(float brightness) {
  return static_cast<int>(std::floor(static_cast<double>(brightness) * 100.0 + 0.001));
}

}  // namespace

void TGameController::saveState() {
  const TDataHandle& root = mAdventure.getRoot();
  // A skipped cutscene notes its changes of person and screen for its end:
  // saved inside the skip, the game holds them as if played through.
  const TCutsceneSkipRecord* skip = runningCutsceneSkip();
  const TPerson* person = skip ? findPerson(skip->person) : mCurrentPerson;
  const TDataHandle captionScreen = person ? person->getScreen() : TDataHandle();
  root.setString(kElemSaveGameName, makeSaveGameName(captionScreen));
  noteSavegameStep("SaveGameName", nameOf(captionScreen));
  root.setLink(kElemGameCurrentPerson, person ? person->getRecord() : TDataHandle());
  noteSavegameStep("GameCurrentPerson", person ? nameOf(person->getRecord()) : "none");
  TDataHandle screen;
  TPoint scroll;
  mScreen.getSceneBehindMenu(screen, scroll);
  if (skip && !skip->screen.isEmpty() && skip->screen != screen) {
    // Not entered yet: it gets the scroll of a screen entered afresh.
    screen = skip->screen;
    scroll = TPoint(-1, -1);
  }
  root.setLink(kElemGameCurrentScreen, screen);
  root.setPoint(kElemGameCurrentScreenScrollPos, scroll);
  noteSavegameStep("GameCurrentScreen", nameOf(screen));
  root.setPoint(kElemGameScrollToPoint, TPoint(mScrollTargetX, mScrollTargetY));
  root.setBool(kElemGameScrollTo, mScrollTargetPending != 0);
  root.setInt(kElemGameScrollDirectionHorizontal, mHorizontalFollow);
  root.setInt(kElemGameScrollDirectionVertical, mVerticalFollow);
  root.setBool(kElemGameScrollCenterPerson, mFollowCurrentPerson != 0);
  noteSavegameStep("scrolling");
  root.setInt(kElemSceneBrightness, brightnessPercent(mScreen.getBrightness()));
  noteSavegameStep("SceneBrightness");
  root.setLink(kElemGameDialog, mDialogBox.getDialog());
  noteSavegameStep("GameDialog", nameOf(mDialogBox.getDialog()));
  root.setLink(kElemGameCurrentText, mCurrentText.getText());
  mCurrentText.saveState();
  noteSavegameStep("GameCurrentText", nameOf(mCurrentText.getText()));
  TDataList background;
  for (const TDisplayText* text : mBackgroundTexts) {
    if (!text->isRunning() || text->getText().isEmpty()) continue;
    text->saveState();
    background.add(text->getText());
  }
  root.setLinks(kElemGameBackgroundTexts, background);
  noteSavegameStep("GameBackgroundTexts", std::to_string(background.size()));
  saveAllActions();
  noteSavegameStep("actions");
  saveAllAnimations();
  noteSavegameStep("animations");
  for (TPerson* person : mPersons) person->saveState();
  noteSavegameStep("persons");
  mInteraction.storeDestination();
  noteSavegameStep("destination");
  root.setBool(kElemGameBagHiddenByUser, mBagsHidden != 0);
  root.setBool(kElemGameCursorHiddenByUser, mCursorHidden != 0);
  noteSavegameStep("bags and cursor hidden");
}

void TGameController::restoreState() {
  const TDataHandle& root = mAdventure.getRoot();
  gPauseClock.restart();
  stopAllTexts();
  noteSavegameStep("pause clock restarted, texts stopped");
  TPerson* person = findPerson(root.getLinkTarget(kElemGameCurrentPerson));
  if (person && person != mCurrentPerson) {
    mCurrentPerson = person;
    mFollowedPerson = person;
    selectPersonFonts(person->getRecord());
  }
  const TDataHandle screen = root.getLinkTarget(kElemGameCurrentScreen);
  noteSavegameStep("current person", mCurrentPerson ? nameOf(mCurrentPerson->getRecord()) : "none");
  mDialogBox.close();
  mDialogBox.open(root.getLinkTarget(kElemGameDialog));
  noteSavegameStep("dialog", nameOf(mDialogBox.getDialog()));
  mCurrentText.loadState(root.getLinkTarget(kElemGameCurrentText), this);
  // As a line that starts speaking: the cursor goes, so that a click cuts
  // the line short; it comes back when the line ends.
  if (mCurrentText.isRunning()) mCursorLayer->setVisible(false);
  noteSavegameStep("current text", nameOf(mCurrentText.getText()));
  TDataList background;
  root.getLinkList(kElemGameBackgroundTexts, background);
  for (size_t i = 0; i < background.size(); ++i) {
    if (background.at(i).isEmpty()) continue;
    mBackgroundTexts.push_back(new TDisplayText(background.at(i), this));
  }
  noteSavegameStep("background texts", std::to_string(mBackgroundTexts.size()));
  restoreActions();
  noteSavegameStep("actions", std::to_string(gRunningActions.size()));
  restoreAnimations();
  noteSavegameStep("animations", std::to_string(gRunningAnimations.size()));
  for (TPerson* each : mPersons) each->loadState();
  noteSavegameStep("persons");
  mInteraction.restoreDestination();
  noteSavegameStep("destination");
  mBagsHidden = root.getBool(kElemGameBagHiddenByUser) ? 1 : 0;
  mCursorHidden = root.getBool(kElemGameCursorHiddenByUser) ? 1 : 0;
  // Nothing else hides the cursor of a controller that showed it: a game
  // saved with the cursor hidden would show it again.
  if (mCursorHidden) mCursorLayer->setVisible(false);
  noteSavegameStep("bags and cursor hidden");
  mScreen.setPendingScroll(root.getPoint(kElemGameCurrentScreenScrollPos));
  mScreen.setBrightness(root.getInt(kElemSceneBrightness));
  mScreen.changeScreen(screen, false, false, true);
  noteSavegameStep("screen entered", nameOf(mScreen.getRecord()));
  const TPoint target = root.getPoint(kElemGameScrollToPoint);
  mScrollTargetX = target.x;
  mScrollTargetY = target.y;
  mScrollTargetPending = root.getBool(kElemGameScrollTo) ? 1 : 0;
  mHorizontalFollow = root.getInt(kElemGameScrollDirectionHorizontal);
  mVerticalFollow = root.getInt(kElemGameScrollDirectionVertical);
  mFollowCurrentPerson = root.getBool(kElemGameScrollCenterPerson) ? 1 : 0;
  noteSavegameStep("scrolling");
  setActionText("");
  mInteraction.update();
  mInteraction.clearSaved();
  mInteraction.dropItem(true);
  mInteraction.clearHover();
  noteSavegameStep("interaction");
}
