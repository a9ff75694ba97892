// The list of running actions: starting, ticking and purging them, menu
// pauses, and their part of a save game.
#include <algorithm>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/xml_names.h"
#include "player/game/dialog_choice.h"
#include "player/game/game_controller.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/scene/person.h"

// Holds pointers rather than objects, so a TRunningAction keeps its address when the vector grows.
std::vector<std::unique_ptr<TRunningAction>> gRunningActions;
TGameController* gActionGame = nullptr;
TDataKey gCutsceneActionKey;
TDataHandle gSavingAction;

void setActionGame(TGameController* game) { gActionGame = game; }

// An action has at most one entry. A second start before purgeFinishedActions removes the first
// returns the same object; an empty handle returns null.
TRunningAction* startAction(const TDataHandle& action) {
  if (action.isEmpty()) return nullptr;
  for (const auto& running : gRunningActions) {
    if (running->getAction() == action) return running.get();
  }
  gRunningActions.push_back(std::make_unique<TRunningAction>(action));
  return gRunningActions.back().get();
}

void tickActions() {
  // Actions started during the pass are appended and run in it too; the
  // list may grow (and move) while one of them runs.
  for (size_t i = 0; i < gRunningActions.size(); ++i) {
    // The object's address is taken before it runs, because an append may move the unique_ptr but
    // not what it owns. Nothing is erased in this pass: that would shift the indexes and could
    // destroy the action being executed.
    TRunningAction* running = gRunningActions[i].get();
    running->execute(false, nullptr);
  }
}

void purgeFinishedActions() {
  // The script of a conversation choice is run once: its copy goes with it.
  std::vector<TDataHandle> ranOut;
  std::erase_if(gRunningActions, [&ranOut](const std::unique_ptr<TRunningAction>& running) {
    if (!running->isFinished()) return false;
    // The handle is noted before the entry goes, since the running action is destroyed as erase_if
    // drops it. The copies are released only after the whole list is settled.
    if (isChoiceCopy(running->getAction())) ranOut.push_back(running->getAction());
    return true;
  });
  for (const TDataHandle& copy : ranOut) releaseChoiceCopy(copy);
}

void pauseAllActions() {
  for (const auto& running : gRunningActions) running->setPaused(true);
}

// Must run while gPauseClock still holds the length of the pause. Actions that are not paused keep
// their timers unchanged.
void resumeAllActions() {
  for (const auto& running : gRunningActions) {
    if (!running->isPaused()) continue;
    running->setPaused(false);
    if (!running->isTimerStarted()) continue;
    TStopwatch& timer = running->getTimer();
    timer.addOffset(gPauseClock.elapsed());
    // A timer that reads below zero after the shift starts afresh, so no action waits on a
    // negative time.
    if (timer.elapsed() < 0) timer.restart();
  }
}

void saveAllActions() {
  for (const auto& running : gRunningActions) {
    if (!running->isFinished()) running->saveState();
  }
}

void restoreActions() {
  // Old entries are only marked here; they stay in the list until purgeFinishedActions, which also
  // releases their choice copies. This happens even when no game is set.
  for (const auto& running : gRunningActions) running->setFinished(true);
  if (!gActionGame) return;
  TDataList saves;
  gActionGame->getAdventure().getObjects(table::kActionsSave, saves, false);
  for (const TDataListEntry& entry : saves.entries()) {
    const TDataHandle action = entry.handle.getLinkTarget(kXMLSavedObject);
    if (action.isEmpty()) continue;
    if (action.getKey().tableId == table::kDialogParts) {
      // A conversation choice's script, made again from the chosen part.
      const TPerson* speaker = gActionGame->getCurrentPerson();
      const TDataHandle script =
          makeChoiceScript(action, action.getParent(), speaker ? speaker->getRecord() : TDataHandle());
      // startAction gives null only for an empty handle, which has just been ruled out. The script
      // is made anew, so its state comes straight from the save record.
      if (!script.isEmpty()) startAction(script)->loadSavedState(entry.handle);
      continue;
    }
    startAction(action)->loadState(action);
  }
}

// Kinds 0 and 1 move up by one, 3 and 4 stay as they are, and everything else, 2 included, gives
// 0.
int mapClickKind(int clickKind) {
  switch (clickKind) {
    case 0: return 1;
    case 1: return 2;
    case 3: return 3;
    case 4: return 4;
    default: return 0;
  }
}

bool isBlockOpener(int command) {
  switch (command) {
    case 3:
    case 4:
    case 69:
    case 79:
    case 84:
    case 92:
    case 95:
    case 103:
    case 123: return true;
    default: return false;
  }
}

void resetRunningActionsForTests() {
  gRunningActions.clear();
  gActionGame = nullptr;
  gCutsceneActionKey = TDataKey();
  gSavingAction.release();
  forgetActionPartOrders();
}
