// The controller's services for the scene: bag layers, finding elements,
// walking sounds, music, and the conversation the menu screens hide.
#include <algorithm>

#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/game/media_commands.h"
#include "player/media/sound_manager.h"
#include "player/scene/bag.h"
#include "player/scene/person.h"

void TGameController::setBagLayers(TBag* interfaceBag, TBag* inventoryBag) {
  mInterfaceBag = interfaceBag;
  mInventoryBag = inventoryBag;
  mInterfaceBagLayer = interfaceBag;
  mInventoryBagLayer = inventoryBag;
}

TElement* TGameController::findElementAtMouse() {
  if (mLastMouse == TPoint(-1, -1)) return nullptr;
  if (!mInterfaceBagUnderMouse.isEmpty() && mInterfaceBag) return mInterfaceBag->elementAt(mLastMouse);
  if (!mInventoryBagUnderMouse.isEmpty() && mInventoryBag) return mInventoryBag->elementAt(mLastMouse);
  return mScreen.elementAt(mLastMouse);
}

TElement* TGameController::findElement(const TDataHandle& record) {
  if (TElement* element = mScreen.findElement(record)) return element;
  if (TPerson* person = findPerson(record)) return person;
  if (mInterfaceBag) {
    if (TElement* element = mInterfaceBag->findElement(record)) return element;
  }
  if (mInventoryBag) return mInventoryBag->findElement(record);
  return nullptr;
}

void TGameController::collectWalkingSounds(std::vector<std::string>& files) const {
  for (const TPerson* person : mPersons) {
    if (!(person->getScreen() == mScreen.getRecord())) continue;
    const TFilePath& sound = person->getRecord().getPath(kElemPersonWalkingSound);
    if (!sound.isEmpty()) files.push_back(sound.getFullText());
  }
}

void TGameController::playBackgroundMusic(const std::string& file, int balance, int volume) {
  if (!mSoundManager) return;
  // A script's volume may be any int: its share is taken wide, then kept
  // in 0 to 100.
  mSoundManager->playMusic(file, balance, scaledVolume(volume, getMusicVolume()), volume);
}

const TDataHandle& TGameController::getCurrentDialog() const { return mDialogBox.getDialog(); }

void TGameController::startText(const TDataHandle& text, TPerson* speaker, const TDataHandle& font,
                                const TPoint& position) {
  mCursorLayer->setVisible(false);
  if (speaker) {
    // A person who speaks says nothing beside it.
    const auto said = std::find_if(mBackgroundTexts.begin(), mBackgroundTexts.end(),
                                   [speaker](const TDisplayText* shown) { return shown->getSpeaker() == speaker; });
    if (said != mBackgroundTexts.end()) {
      (*said)->stop();
      delete *said;
      mBackgroundTexts.erase(said);
    }
  }
  mCurrentText.startText(text, speaker, font, position, this, false);
}

void TGameController::startBackgroundText(const TDataHandle& text, TPerson* speaker, const TDataHandle& font,
                                          const TPoint& position) {
  // Only a speaker can be busy: texts at a position all show.
  if (speaker) {
    if (mCurrentText.getSpeaker() == speaker) return;
    for (const TDisplayText* shown : mBackgroundTexts) {
      if (shown->getSpeaker() == speaker) return;
    }
  }
  mBackgroundTexts.push_back(new TDisplayText(text, speaker, font, position, this, true));
}

bool TGameController::isTextRunning(const TDataHandle& text) const {
  return mCurrentText.isRunning() && !text.isEmpty() && mCurrentText.getText() == text;
}

bool TGameController::isIdle() const { return !mCurrentText.isRunning() && !mDialogBox.isOpen(); }

void TGameController::startDialog(const TDataHandle& dialog) {
  if (mDialogBox.isOpen()) return;
  // A person without a cursor of its own for conversations keeps the one
  // shown, as over any screen; otherwise no cursor would be drawn.
  const TDataHandle cursor =
      mCurrentPerson ? mCurrentPerson->getRecord().getLink(kElemPersonDialogCursor) : TDataHandle();
  if (!cursor.isEmpty()) mCursorLayer->selectCursorKeepState(cursor.getKey().objectId, true);
  mDialogBox.open(dialog);
}

void TGameController::endDialog() {
  mDialogBox.close();
  if (!mInterfaceBag) return;
  const TDataHandle& command = mInterfaceBag->getActiveCommand();
  if (!command.isEmpty()) mCursorLayer->selectCursor(false, command.getKey().objectId, false);
}
