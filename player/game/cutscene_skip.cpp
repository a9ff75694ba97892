// Skipping a cutscene with Escape.
#include <algorithm>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/dialog_choice.h"
#include "player/game/game_controller.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/scene/person.h"

namespace {

// The record of the skip that is running, while it runs.
TCutsceneSkipRecord* gRunningSkip = nullptr;

constexpr int kCommandBeginCutscene = 67;
constexpr int kCommandPlayAnimation = 19;
constexpr int kCommandPersonAnimation = 61;
// The field of a person-animation part's object that says the animation
// was left running.
constexpr int kAnimationLeftRunningField = 1;

std::vector<std::unique_ptr<TRunningAction>>::iterator findCutsceneAction() {
  return std::find_if(gRunningActions.begin(), gRunningActions.end(), [](const auto& running) {
    const TDataHandle& action = running->getAction();
    return !action.isEmpty() && action.getKey().sameObject(gCutsceneActionKey);
  });
}

// The animations the cutscene started before the part it waits at would
// play on after the skip: they are stopped.
void stopCutsceneAnimations(const TRunningAction& running) {
  TDataList parts;
  running.getAction().getLinkList(kElemActionActionParts, parts);
  const int count = static_cast<int>(parts.size());
  int first = 0;
  while (first < count && parts.at(static_cast<size_t>(first)).getInt(kElemActionPartCommand) != kCommandBeginCutscene) {
    ++first;
  }
  const int end = std::min(running.getResumeIndex(), count);
  for (int i = first + 1; i < end; ++i) {
    const TDataHandle& part = parts.at(static_cast<size_t>(i));
    const int command = part.getInt(kElemActionPartCommand);
    const TDataHandle& linked = part.getLink(kElemActionPartLink);
    if (command == kCommandPlayAnimation) {
      stopRunningAnimation(linked);
    } else if (command == kCommandPersonAnimation && linked.getInt(kAnimationLeftRunningField) != 0) {
      if (TPerson* person = gActionGame->findPersonOrCurrent(linked.getParent())) person->stopAnimation(true, true);
    }
  }
}

}  // namespace

const TCutsceneSkipRecord* runningCutsceneSkip() { return gRunningSkip; }

void TGameController::endCutsceneOfReplacedGame() {
  mCutsceneRunning = 0;
  if (gRunningSkip) gRunningSkip->gameReplaced = true;
}

void skipCutscene() {
  if (!gActionGame) return;
  TCutsceneSkipRecord record;
  if (const TPerson* person = gActionGame->getCurrentPerson()) record.person = person->getRecord();
  record.screen = gActionGame->getScreen().getRecord();

  auto found = findCutsceneAction();
  if (found == gRunningActions.end()) return;
  TRunningAction* running = found->get();
  if (running->getResumeIndex() >= 0) stopCutsceneAnimations(*running);
  gRunningSkip = &record;
  running->execute(true, &record);
  gRunningSkip = nullptr;
  // The game the skip began in is gone; the loaded one goes on as it was
  // saved, and its actions end or resume as it says.
  if (record.gameReplaced) return;
  if (running->isFinished()) {
    // The skip may have started actions: the list is searched again.
    found = std::find_if(gRunningActions.begin(), gRunningActions.end(),
                         [running](const auto& entry) { return entry.get() == running; });
    if (found != gRunningActions.end()) {
      // A conversation choice's script goes with its run.
      const TDataHandle action = running->getAction();
      gRunningActions.erase(found);
      releaseChoiceCopy(action);
    }
  }

  TGameController& game = *gActionGame;
  game.stopAllWalking();
  game.applyScrollTarget();
  game.clearInteraction();
  game.stopAllTexts();
  game.switchPerson(record.person, false, record.screen);
  game.getScreen().setPendingScroll(TPoint(-1, -1));
}
