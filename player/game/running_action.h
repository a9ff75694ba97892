#pragma once
#include <memory>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/data_key.h"
#include "player/data/data_list.h"
#include "player/files/stopwatch.h"
#include "player/game/action_part_order.h"

class TGameController;

// Where a skipped cutscene leaves the game: the scene changes met while it
// was skipped are only noted here and applied once the skip ends.
struct TCutsceneSkipRecord {
  TDataHandle person;
  TDataHandle screen;
  // A load in the skipped part replaced the game: the skip leaves the
  // loaded game as it is.
  bool gameReplaced = false;
};

// One Action being run: its parts are executed from the resume point, one
// after the other, until a part has to wait, the action ends or its parts
// are used up.  Every tick runs it once more.
class TRunningAction {
 public:
  explicit TRunningAction(const TDataHandle& action);
  TRunningAction(const TRunningAction&) = delete;
  TRunningAction& operator=(const TRunningAction&) = delete;

  // The walk over the parts.  Skip mode runs a skipped cutscene to its end
  // without waiting; the record collects the scene it ends in.  The answer
  // carries no meaning.
  bool execute(bool skipMode, TCutsceneSkipRecord* skip);

  // An ActionSave object of the document, or the state read back from one.
  void saveState() const;
  void loadState(const TDataHandle& action);
  // The state of the ActionSave object given.
  void loadSavedState(const TDataHandle& save);

  const TDataHandle& getAction() const { return mAction; }
  bool isPaused() const { return mPaused; }
  void setPaused(bool paused) { mPaused = paused; }
  bool isFinished() const { return mFinished; }
  void setFinished(bool finished) { mFinished = finished; }
  bool isWaitStarted() const { return mWaitStarted; }
  // Set by a waiting command once its work has started, cleared when the
  // wait is over.
  void setWaitStarted(bool started) { mWaitStarted = started; }
  // Index of the part to run first at the next tick; -1 for the first part.
  int getResumeIndex() const { return mResumeIndex; }
  // Nested blocks being skipped at the resume point.
  int getIfDepth() const { return mIfDepth; }
  bool isTimerStarted() const { return mTimerStarted; }
  TStopwatch& getTimer() { return mTimer; }
  const TStopwatch& getTimer() const { return mTimer; }

 private:
  // What a part tells the walk to do next.
  enum class TStep {
    kNext,     // go on with the following part
    kJumped,   // the part placed the walk itself
    kWait,     // stop here and run this part again at the next tick
    kEndWalk,  // stop; the resume point is already set (or the action ended)
    kQuit,     // the game ends: stop at once, nothing more
  };

  // The state of one call of execute.
  struct TCall {
    bool skipMode = false;
    TCutsceneSkipRecord* skip = nullptr;
    std::shared_ptr<const TActionParts> parts;
    int count = 0;
    int index = 0;
    int depth = 0;
    bool conditionChanged = false;
    bool soundsPaused = false;
    bool dialogEnded = false;
  };

  TStep runPart(TCall& call, const TDataHandle& part, int command);
  TStep timedPause(TCall& call, int milliseconds);
  TStep valuePause(TCall& call, const TDataHandle& value);
  TStep jump(TCall& call, const TDataHandle& part);
  TStep endSkippedCutscene(TCall& call);
  void postpone(const TCall& call);

  TDataHandle mAction;
  bool mPaused = false;
  bool mFinished = false;
  bool mWaitStarted = false;
  int mResumeIndex = -1;
  int mIfDepth = 0;
  bool mTimerStarted = false;
  TStopwatch mTimer;
};

// The running actions in start order.  Entries are appended while the list
// is walked and removed only by purgeFinishedActions and skipCutscene.
extern std::vector<std::unique_ptr<TRunningAction>> gRunningActions;
// The controller the scripts work on.
extern TGameController* gActionGame;
// The Action that began the current cutscene (all -1 until one did).
extern TDataKey gCutsceneActionKey;
// The Action that saved the game last: it is left out of the save.
extern TDataHandle gSavingAction;

void setActionGame(TGameController* game);

// The running action of the Action: the one already running (an Action
// never runs twice at once), or a new one at the end of the list, which
// runs from its first part at the next tick.  Null for an empty handle.
TRunningAction* startAction(const TDataHandle& action);
// Runs every running action once, in list order, including those started
// during the pass.
void tickActions();
void purgeFinishedActions();

// For menu screens: the time a paused action spends in the menu does not
// count towards its waits.
void pauseAllActions();
void resumeAllActions();

// Into the document's ActionSave objects and back, with a save game.
void saveAllActions();
void restoreActions();

// Escape during a cutscene: the action that began it runs to the
// cutscene's end without waiting, and the game jumps to where it leads.
void skipCutscene();
// The record of the skip running now, null outside a skip: a save made by
// the skipped part holds the person and screen the skip ends with.
const TCutsceneSkipRecord* runningCutsceneSkip();

// The controller's click kinds (0 left, 1 right, 3 double, 4 long press)
// as interaction kinds (1 to 4); 0 for anything else.
int mapClickKind(int clickKind);
// The commands that open an if-block.
bool isBlockOpener(int command);

// Empty the list and forget the globals above.
void resetRunningActionsForTests();
