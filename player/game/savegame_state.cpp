// The run-time state of the game into the Game object and the save tables,
// and back after a save game was read.
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/savegame_files.h"
#include "player/scene/person.h"

void TGameController::saveState() {
  const TDataHandle& root = mAdventure.getRoot();
  root.setString(kElemSaveGameName, makeSaveGameName(mCurrentPerson ? mCurrentPerson->getScreen() : TDataHandle()));
  root.setLink(kElemGameCurrentPerson, mCurrentPerson ? mCurrentPerson->getRecord() : TDataHandle());
  TDataHandle screen;
  TPoint scroll;
  mScreen.getSceneBehindMenu(screen, scroll);
  root.setLink(kElemGameCurrentScreen, screen);
  root.setPoint(kElemGameCurrentScreenScrollPos, scroll);
  root.setPoint(kElemGameScrollToPoint, TPoint(mScrollTargetX, mScrollTargetY));
  root.setBool(kElemGameScrollTo, mScrollTargetPending != 0);
  root.setInt(kElemGameScrollDirectionHorizontal, mHorizontalFollow);
  root.setInt(kElemGameScrollDirectionVertical, mVerticalFollow);
  root.setBool(kElemGameScrollCenterPerson, mFollowCurrentPerson != 0);
  root.setInt(kElemSceneBrightness, static_cast<int>(mScreen.getBrightness() * 100.0f));
  root.setLink(kElemGameDialog, mDialogBox.getDialog());
  root.setLink(kElemGameCurrentText, mCurrentText.getText());
  mCurrentText.saveState();
  TDataList background;
  for (const TDisplayText* text : mBackgroundTexts) {
    if (!text->isRunning() || text->getText().isEmpty()) continue;
    text->saveState();
    background.add(text->getText());
  }
  root.setLinks(kElemGameBackgroundTexts, background);
  saveAllActions();
  saveAllAnimations();
  for (TPerson* person : mPersons) person->saveState();
  mInteraction.storeDestination();
  root.setBool(kElemGameBagHiddenByUser, mBagsHidden != 0);
  root.setBool(kElemGameCursorHiddenByUser, mCursorHidden != 0);
}

void TGameController::restoreState() {
  const TDataHandle& root = mAdventure.getRoot();
  gPauseClock.restart();
  stopAllTexts();
  TPerson* person = findPerson(root.getLinkTarget(kElemGameCurrentPerson));
  if (person && person != mCurrentPerson) {
    mCurrentPerson = person;
    mFollowedPerson = person;
    selectPersonFonts(person->getRecord());
  }
  const TDataHandle screen = root.getLinkTarget(kElemGameCurrentScreen);
  mDialogBox.close();
  mDialogBox.open(root.getLinkTarget(kElemGameDialog));
  mCurrentText.loadState(root.getLinkTarget(kElemGameCurrentText), this);
  TDataList background;
  root.getLinkList(kElemGameBackgroundTexts, background);
  for (size_t i = 0; i < background.size(); ++i) {
    if (background.at(i).isEmpty()) continue;
    auto* text = new TDisplayText();
    text->loadState(background.at(i), this);
    mBackgroundTexts.push_back(text);
  }
  restoreActions();
  restoreAnimations();
  for (TPerson* each : mPersons) each->loadState();
  mInteraction.restoreDestination();
  mBagsHidden = root.getBool(kElemGameBagHiddenByUser) ? 1 : 0;
  mCursorHidden = root.getBool(kElemGameCursorHiddenByUser) ? 1 : 0;
  mScreen.setPendingScroll(root.getPoint(kElemGameCurrentScreenScrollPos));
  mScreen.setBrightness(root.getInt(kElemSceneBrightness));
  mScreen.changeScreen(screen, false, false, true);
  const TPoint target = root.getPoint(kElemGameScrollToPoint);
  mScrollTargetX = target.x;
  mScrollTargetY = target.y;
  mScrollTargetPending = root.getBool(kElemGameScrollTo) ? 1 : 0;
  mHorizontalFollow = root.getInt(kElemGameScrollDirectionHorizontal);
  mVerticalFollow = root.getInt(kElemGameScrollDirectionVertical);
  mFollowCurrentPerson = root.getBool(kElemGameScrollCenterPerson) ? 1 : 0;
  setActionText("");
  mInteraction.update();
  mInteraction.clearSaved();
  mInteraction.dropItem(true);
  mInteraction.clearHover();
}
