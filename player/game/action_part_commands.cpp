// The commands of control flow, conditions, values and the running of
// other actions.  The scene commands have their own module; media and text
// commands are run by theirs.
#include "player/game/action_part_commands.h"

#include <climits>
#include <cstdint>
#include <string>

#include "player/data/game_element_ids.h"
#include "player/files/log.h"
#include "player/game/action_part_arguments.h"
#include "player/game/conditions.h"
#include "player/game/dialog_choice.h"
#include "player/game/game_controller.h"
#include "player/game/languages.h"
#include "player/game/media_commands.h"
#include "player/game/running_action.h"
#include "player/game/scene_commands.h"
#include "player/game/table_ids.h"
#include "player/game/text_commands.h"
#include "player/scene/person.h"

namespace {

// The kIf values are decided in blockRuns, the others in the first switch of runPart. A number
// missing here is not an error: runPart offers it to the text, media and scene commands in turn.
enum TCommand : int {
  kSetCondition = 1,
  kClearCondition = 2,
  kIfCondition = 3,
  kIfNotCondition = 4,
  kElse = 5,
  kStartDialog = 13,
  kEndDialog = 14,
  kStartAction = 15,
  kEndAction = 16,
  kPause = 30,
  kQuit = 55,
  kEndCutscene = 68,
  kIfValue = 69,
  kSetValue = 70,
  kJump = 78,
  kIfCurrentPerson = 79,
  kRandomValue = 83,
  kIfPersonOnScreen = 84,
  kIfLanguage = 92,
  kStopAction = 93,
  kIfActiveCommand = 95,
  kIfHover = 103,
  kPauseForValue = 104,
  kIfSavegame = 123,
};

// Integer arithmetic of the scripts wraps as 32-bit registers do.
int wrap(int64_t value) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// Reads the value itself for the message, so it has to be called while the old number is still in
// place.
void logUnchangedValue(const TDataHandle& value, const std::string& why) {
  logLine("Value " + value.getName() + " is left at " + std::to_string(value.getInt(kElemValueInt)) + ": " + why);
}

void setValue(const TPartArguments& args) {
  if (args.link.isEmpty()) {
    logLine("Value cannot be set, because it is empty");
    return;
  }
  // Both operands are widened to 64 bits, where no sum, difference or product of two ints can
  // overflow; wrap then cuts the result to 32 bits. So 2147483647 + 1 is stored as -2147483648.
  const int64_t a = args.link.getInt(kElemValueInt);
  const int64_t b = args.operand();
  int result = 0;
  switch (args.number) {
    case 0: result = static_cast<int>(b); break;
    case 1: result = wrap(a + b); break;
    case 2: result = wrap(a - b); break;
    case 3: result = wrap(a * b); break;
    case 4:
      // INT_MIN / -1 is 2147483648, one more than an int holds, so it is refused like a division
      // by zero.
      if (b == 0 || (a == INT_MIN && b == -1)) {
        logUnchangedValue(args.link, std::to_string(a) + " / " + std::to_string(b) + " has no int result");
        return;
      }
      // Rounds toward zero: -7 / 2 stores -3.
      result = static_cast<int>(a / b);
      break;
    default: return;
  }
  args.link.setInt(kElemValueInt, result);
}

void randomValue(const TPartArguments& args) {
  if (!randomizeValue(args.link, args.number, args.altNumber)) {
    logUnchangedValue(args.link, "the random range " + std::to_string(args.number) + " to " +
                                     std::to_string(args.altNumber) + " is empty");
  }
}

// Flags the first running action with the same key and leaves the list itself as it is, since
// runPart calls this in the middle of running an action. No match does nothing.
void stopAction(const TDataHandle& action) {
  const TDataKey key = action.getKey();
  for (const auto& running : gRunningActions) {
    if (running->getAction().getKey().sameObject(key)) {
      running->setPaused(true);
      running->setFinished(true);
      return;
    }
  }
}

// Without a game or a current person the handle is empty, and by sameTarget an empty link then
// counts as a match.
TDataHandle currentPersonRecord() {
  const TPerson* person = gActionGame ? gActionGame->getCurrentPerson() : nullptr;
  return person ? person->getRecord() : TDataHandle();
}

// AL names the screen to compare with; without AL it is the game's current screen. When no person
// is found the screen handle stays empty, so a given AL does not match.
bool personOnScreen(const TPartArguments& args) {
  const TPerson* person = gActionGame ? gActionGame->findPersonOrCurrent(args.link) : nullptr;
  const TDataHandle personScreen = person ? person->getScreen() : TDataHandle();
  if (!args.altLink.isEmpty()) return sameTarget(personScreen, args.altLink);
  return gActionGame && sameTarget(personScreen, gActionGame->getScreen().getRecord());
}

// Without a game nothing counts as hovered: hoverTest 1 then fails, while 2 does not.
bool hoverTestPassesNow(const TPartArguments& args) {
  TDataHandle hovered;
  if (gActionGame) gActionGame->getInteraction().getHoverObject(hovered);
  return hoverTestPasses(hovered, args.number, args.altNumber);
}

// Whether the block of an opener runs.
bool blockRuns(const TPartArguments& args, int command) {
  switch (command) {
    case kIfCondition: return evaluateCondition(args.link);
    case kIfNotCondition: return !evaluateCondition(args.link);
    case kIfValue: return compareValues(args.link.getInt(kElemValueInt), args.number, args.operand());
    case kIfCurrentPerson: return sameTarget(args.link, currentPersonRecord());
    case kIfPersonOnScreen: return personOnScreen(args);
    case kIfLanguage: return args.link.getKey().objectId == getCurrentLanguageId();
    case kIfActiveCommand: return gActionGame && sameTarget(args.link, gActionGame->getActiveCommand());
    case kIfHover: return hoverTestPassesNow(args);
    case kIfSavegame:
      // Only the bookmarks 1 to 99: no other number may stand for the
      // selected save game.
      if (!gActionGame) return false;
      // The selected save game is asked for as -1, but a part has to write it as 0: a -1 in the
      // part fails the range test below.
      if (args.number == 0) return gActionGame->savegameExists(-1);
      return args.number > 0 && args.number <= 99 && gActionGame->savegameExists(args.number);
    default: return true;
  }
}

}  // namespace

bool compareValues(int a, int op, int b) {
  switch (op) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a <= b;
    case 3: return a < b;
    case 4: return a >= b;
    case 5: return a > b;
    default: return true;
  }
}

bool hoverTestPasses(const TDataHandle& hovered, int hoverTest, int kindTest) {
  // Each state of the hover has one test that rules it out; a hoverTest other than 1 and 2 accepts
  // both.
  if (hovered.isEmpty() ? hoverTest == 1 : hoverTest == 2) return false;
  const int tableId = hovered.getKey().tableId;
  switch (kindTest) {
    case 1: return tableId == table::kObjects && !hovered.getBool(kElemObjectIsFixture);
    case 2: return tableId == table::kObjects && hovered.getBool(kElemObjectIsFixture);
    case 3: return tableId == table::kPersons;
    default: return true;
  }
}

bool sameTarget(const TDataHandle& a, const TDataHandle& b) { return a.isEmpty() ? b.isEmpty() : a == b; }

// Runs one part and tells the walk over the parts how to go on. Openers are settled first, then
// the commands of this module, and what is left goes to the other modules.
TRunningAction::TStep TRunningAction::runPart(TCall& call, const TDataHandle& part, int command) {
  const TPartArguments args(part);
  if (isBlockOpener(command)) {
    // A depth of 1 puts the walk inside a block to be skipped. The step is kNext either way, as
    // the opener itself is done.
    if (!blockRuns(args, command)) call.depth = 1;
    return TStep::kNext;
  }
  switch (command) {
    case kSetCondition:
    case kClearCondition:
      // Only ever set here, so one real change marks the whole call, whatever later parts do.
      if (setConditionValue(args.link, command == kSetCondition)) call.conditionChanged = true;
      return TStep::kNext;
    case kElse:
      // Met while running: the if-part ran, the else-part is skipped.
      call.depth = 1;
      return TStep::kNext;
    case kStartDialog: {
      // Once the conversation has ended in this call it stays ended.
      if (call.dialogEnded || !gActionGame) return TStep::kNext;
      // Only a choice's follow-up that finds the box closed needs the check below; any other start
      // opens the linked dialog directly.
      if (!isChoiceFollowUp(mAction, part) || gActionGame->getDialogBox().isOpen()) {
        gActionGame->startDialog(args.link);
        return TStep::kNext;
      }
      // Reopened with nothing to choose, the box would hold the player for
      // ever: the conversation goes back to the enclosing one, or ends.
      if (const TDataHandle shown = dialogToOpen(args.link); !shown.isEmpty()) {
        gActionGame->startDialog(shown);
      } else {
        gActionGame->endDialog();
        call.dialogEnded = true;
      }
      return TStep::kNext;
    }
    case kEndDialog:
      if (gActionGame) gActionGame->endDialog();
      // Set even without a game, so that later start commands in this call are ignored.
      call.dialogEnded = true;
      return TStep::kNext;
    case kStartAction:
      if (!call.skipMode) startAction(args.link);
      return TStep::kNext;
    case kEndAction:
      mFinished = true;
      return TStep::kEndWalk;
    case kPause:
      return timedPause(call, args.number);
    case kQuit:
      if (gActionGame) gActionGame->requestQuit();
      return TStep::kQuit;
    case kEndCutscene:
      endCutscene();
      return call.skipMode ? endSkippedCutscene(call) : TStep::kNext;
    case kSetValue:
      setValue(args);
      return TStep::kNext;
    case kJump:
      return jump(call, part);
    case kRandomValue:
      randomValue(args);
      return TStep::kNext;
    case kStopAction:
      stopAction(args.link);
      return TStep::kNext;
    case kPauseForValue:
      return valuePause(call, args.link);
    default:
      break;
  }
  // kNotMine leaves only this inner switch, so control falls through to the media commands, and
  // from there in the same way to the scene commands.
  switch (runTextCommand(*this, part, command, call.skipMode)) {
    case TTextStep::kWait: return TStep::kWait;
    case TTextStep::kNext: return TStep::kNext;
    case TTextStep::kNotMine: break;
  }
  switch (runMediaCommand(*this, part, command, call.skipMode, call.soundsPaused)) {
    case TMediaStep::kWait: return TStep::kWait;
    case TMediaStep::kNext: return TStep::kNext;
    case TMediaStep::kEndWalk: return TStep::kEndWalk;
    case TMediaStep::kNotMine: break;
  }
  // The scene commands last; numbers that no command handles pass on to
  // the next part.
  return runSceneCommand(*this, part, command, call.skipMode, call.skip) == TSceneStep::kWait ? TStep::kWait
                                                                                               : TStep::kNext;
}

// The first run starts the timer and waits; later runs compare. With 500 the part still waits at
// 500 ms elapsed and goes on at 501.
TRunningAction::TStep TRunningAction::timedPause(TCall& call, int milliseconds) {
  if (call.skipMode) return TStep::kNext;
  if (!mTimerStarted) {
    mTimer.restart();
    mTimerStarted = true;
    return TStep::kWait;
  }
  if (mTimer.elapsed() > milliseconds) {
    // valuePause shares the timer and this flag. Left set, the next pause would count from this
    // one's start.
    mTimerStarted = false;
    return TStep::kNext;
  }
  return TStep::kWait;
}

TRunningAction::TStep TRunningAction::valuePause(TCall& call, const TDataHandle& value) {
  if (call.skipMode) return TStep::kNext;
  if (!mTimerStarted) {
    mTimer.restart();
    mTimerStarted = true;
    return TStep::kWait;
  }
  // Read at every run: changing the value changes the wait.
  if (value.isEmpty() || value.getInt(kElemValueInt) < mTimer.elapsed()) {
    mTimerStarted = false;
    return TStep::kNext;
  }
  return TStep::kWait;
}

TRunningAction::TStep TRunningAction::jump(TCall& call, const TDataHandle& part) {
  const int absolute = part.getInt(kElemActionPartInt);
  const int64_t target = part.getInt(kElemActionPartAltInt);
  // AI is a part number from 1, or a distance from this part.
  const int index = absolute != 0 ? wrap(target - 1) : wrap(call.index + target);
  if (index >= 0 && index < call.count) {
    call.index = index;
    // The target runs even if it lies inside a block, since no skipping is carried over.
    call.depth = 0;
    mResumeIndex = -1;
  } else {
    // A target outside the list puts the index past the last part.
    call.index = call.count;
  }
  return TStep::kJumped;
}

TRunningAction::TStep TRunningAction::endSkippedCutscene(TCall& call) {
  // What follows the cutscene runs in normal mode from the next tick; a
  // cutscene that ends the action lets the skip run to the end.
  mResumeIndex = call.index + 1;
  // With 10 parts, a cutscene ending at index 6 resumes at 7; one ending at index 9 has nothing
  // after it and goes on as kNext.
  if (mResumeIndex >= call.count) return TStep::kNext;
  mIfDepth = 0;
  return TStep::kEndWalk;
}
