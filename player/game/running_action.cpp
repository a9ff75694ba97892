// One running action: the walk over its parts, if-blocks and the resume
// point, and its saved state.
#include "player/game/running_action.h"

#include <algorithm>
#include <string>

#include "player/data/game_element_ids.h"
#include "player/files/log.h"
#include "player/game/dialog_choice.h"
#include "player/game/game_controller.h"
#include "player/game/pause_clock.h"
#include "player/game/table_ids.h"
#include "player/media/sound_manager.h"

namespace {

// A script that loops without waiting would hold the game in one frame for
// ever; after this many parts it goes on in the next frame instead.
constexpr int kMaxPartsPerCall = 100000;

constexpr int kCommandElse = 5;
constexpr int kCommandEndIf = 6;

}  // namespace

TRunningAction::TRunningAction(const TDataHandle& action) : mAction(action) {}

bool TRunningAction::execute(bool skipMode, TCutsceneSkipRecord* skip) {
  if (mPaused || mFinished) return false;
  // A skip passes over the wait the action is at: the timer of that wait
  // must not run on into the first timed wait after the cutscene.
  if (skipMode) mTimerStarted = false;
  TCall call;
  call.skipMode = skipMode;
  call.skip = skip;
  call.parts = actionPartsInOrder(mAction);
  call.count = static_cast<int>(call.parts->size());
  if (mResumeIndex >= 0) {
    call.index = mResumeIndex;
    // A block deeper than the list is long is skipped to the end either way.
    call.depth = std::clamp(mIfDepth, 0, call.count);
  }

  int partsRun = 0;
  bool walking = true;
  while (walking && call.index < call.count) {
    if (partsRun == kMaxPartsPerCall) {
      postpone(call);
      break;
    }
    ++partsRun;
    const TDataHandle& part = (*call.parts)[static_cast<size_t>(call.index)];
    const int command = part.getInt(kElemActionPartCommand);
    if (call.depth > 0) {
      if (isBlockOpener(command)) {
        ++call.depth;
      } else if (command == kCommandEndIf) {
        --call.depth;
      } else if (command == kCommandElse && call.depth == 1) {
        call.depth = 0;
      }
      ++call.index;
      continue;
    }
    switch (runPart(call, part, command)) {
      case TStep::kNext:
        ++call.index;
        break;
      case TStep::kJumped:
        break;
      case TStep::kWait:
        mResumeIndex = call.index;
        mIfDepth = call.depth;
        walking = false;
        break;
      case TStep::kEndWalk:
        walking = false;
        break;
      case TStep::kQuit:
        return false;
    }
  }

  if (call.conditionChanged && gActionGame) gActionGame->refreshConditions();
  if (call.index >= call.count) mFinished = true;
  if (call.soundsPaused && gActionGame && gActionGame->getSoundManager()) gActionGame->getSoundManager()->resumeAll();
  return true;
}

void TRunningAction::postpone(const TCall& call) {
  mResumeIndex = call.index;
  mIfDepth = call.depth;
  logLine("Action " + mAction.getName() + " ran " + std::to_string(kMaxPartsPerCall) +
          " parts without waiting; it goes on at part " + std::to_string(call.index + 1) + " in the next frame.");
}

void TRunningAction::saveState() const {
  if (mFinished || mAction == gSavingAction) return;
  // The script of a conversation choice is a copy that the save game does
  // not hold: its state goes with the chosen DialogPart instead.
  const TDataHandle chosen = getChosenPart(mAction);
  const TDataHandle save = (chosen.isEmpty() ? mAction : chosen).createSaveObject(table::kActionsSave);
  save.setBool(kElemActionTextDisplayed, mWaitStarted);
  save.setInt(kElemActionContinuePart, mResumeIndex);
  save.setInt(kElemActionContinueWaitForEndIfElse, mIfDepth);
  save.setBool(kElemActionTimerStarted, mTimerStarted);
  // A running wait keeps the time it has waited, paused by a menu or not;
  // the menu's own time does not count.
  if (mTimerStarted) {
    int waited = mTimer.elapsed();
    if (mPaused) waited -= gPauseClock.elapsed();
    save.setInt(kElemActionPauseTime, std::max(waited, 0));
  }
}

void TRunningAction::loadState(const TDataHandle& action) {
  if (!(action == mAction)) return;
  loadSavedState(mAction.findSaveObject(table::kActionsSave));
}

void TRunningAction::loadSavedState(const TDataHandle& save) {
  mPaused = false;
  mWaitStarted = save.getBool(kElemActionTextDisplayed);
  // A resume point from a damaged file is kept in range: an index past the
  // end finishes the action at its next tick.
  mResumeIndex = std::max(save.getInt(kElemActionContinuePart), -1);
  mIfDepth = std::max(save.getInt(kElemActionContinueWaitForEndIfElse), 0);
  mTimerStarted = save.getBool(kElemActionTimerStarted);
  mTimer.restart();
  mTimer.addOffset(-static_cast<int64_t>(std::max(save.getInt(kElemActionPauseTime), 0)));
  mFinished = false;
}
