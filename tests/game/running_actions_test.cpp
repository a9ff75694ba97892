// The running actions as a whole: menu pauses, save games and skipped
// cutscenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/xml_names.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "tests/game/script_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

using RunningActionsTest = ScriptTest;

TEST_F(RunningActionsTest, AMenuPauseDoesNotShortenAWait) {
  TRunningAction* running = startAction(action("Wait", {{cmd::kPause, {}, 3000}, marker(0)}));
  tickActions();
  advance(1000);
  tickActions();
  // Ten seconds in a menu.
  gPauseClock.restart();
  pauseAllActions();
  advance(10000);
  tickActions();
  EXPECT_TRUE(running->isPaused());
  resumeAllActions();
  EXPECT_FALSE(running->isPaused());
  EXPECT_EQ(running->getTimer().elapsed(), 1000);
  advance(2000);
  tickActions();
  EXPECT_EQ(marks(), 0);
  advance(1);
  tickActions();
  EXPECT_EQ(marks(), 1);

  // A timer started after the pause clock would come out negative: it
  // starts again.
  purgeFinishedActions();
  TRunningAction* late = startAction(action("Late", {{cmd::kPause, {}, 3000}}));
  gPauseClock.restart();
  advance(500);
  tickActions();
  pauseAllActions();
  resumeAllActions();
  EXPECT_EQ(late->getTimer().elapsed(), 0);
}

TEST_F(RunningActionsTest, SavedActionsResumeAtTheirWaitWithTheTimeWaited) {
  TempFolder folder;
  const TDataHandle waiting = action("Waiting", {marker(0), {cmd::kPause, {}, 1000}, marker(1)});
  const TDataHandle saving = action("Saving", {{cmd::kPause, {}, 100000}});
  const TDataHandle done = action("Done", {marker(2)});
  TRunningAction* runningDone = startAction(done);
  startAction(waiting);
  startAction(saving);
  tickActions();
  advance(700);
  ASSERT_TRUE(runningDone->isFinished());

  gSavingAction = saving;
  saveAllActions();
  TDataList saves;
  document().getObjects(table::kActionsSave, saves, false);
  ASSERT_EQ(saves.size(), 1u);
  const TDataHandle& save = saves.at(0);
  EXPECT_EQ(save.getLinkTarget(kXMLSavedObject), waiting);
  EXPECT_FALSE(save.getBool(kElemActionTextDisplayed));
  EXPECT_EQ(save.getInt(kElemActionContinuePart), 1);
  EXPECT_EQ(save.getInt(kElemActionContinueWaitForEndIfElse), 0);
  EXPECT_TRUE(save.getBool(kElemActionTimerStarted));
  // Saved outside a menu, the wait keeps the time it has waited.
  EXPECT_EQ(save.getInt(kElemActionPauseTime), 700);
  ASSERT_TRUE(document().saveSavegameFile(folder.file("save.xml"), TFilePath(), ""));
  document().clearSavegameData();

  // The game goes on; then the save game is loaded.
  advance(5000);
  tickActions();
  EXPECT_EQ(marks(), 0b111);
  purgeFinishedActions();
  ASSERT_EQ(gRunningActions.size(), 1u);
  TRunningAction* runningSaving = gRunningActions.front().get();
  LogCapture log;
  ASSERT_TRUE(document().loadSavegame(folder.file("save.xml"), TFilePath(), nullptr, "", false)) << log.all();
  restoreActions();
  document().clearSavegameData();

  ASSERT_EQ(gRunningActions.size(), 2u);
  EXPECT_TRUE(runningSaving->isFinished());
  TRunningAction* restored = gRunningActions.back().get();
  EXPECT_EQ(restored->getAction(), waiting);
  EXPECT_FALSE(restored->isFinished());
  EXPECT_EQ(restored->getResumeIndex(), 1);
  EXPECT_TRUE(restored->isTimerStarted());
  EXPECT_EQ(restored->getTimer().elapsed(), 700);
  // The Values came back with the save game too.
  EXPECT_EQ(marks(), 0b101);
  purgeFinishedActions();
  advance(300);
  tickActions();
  EXPECT_EQ(marks(), 0b101);
  advance(1);
  tickActions();
  EXPECT_EQ(marks(), 0b111);
}

TEST_F(RunningActionsTest, AWaitSavedInAMenuLeavesTheMenuTimeOut) {
  TRunningAction* running = startAction(action("Wait", {{cmd::kPause, {}, 3000}}));
  tickActions();
  advance(1000);
  gPauseClock.restart();
  pauseAllActions();
  advance(4000);
  saveAllActions();
  const TDataHandle save = running->getAction().findSaveObject(table::kActionsSave);
  EXPECT_EQ(save.getInt(kElemActionPauseTime), 1000);

  // Not waiting on a timer: the time is not written (and reads as -1).
  document().clearSavegameData();
  resumeAllActions();
  TRunningAction* plain = startAction(action("Plain", {marker(0), {cmd::kEnd}}));
  tickActions();
  plain->setFinished(false);
  saveAllActions();
  EXPECT_EQ(plain->getAction().findSaveObject(table::kActionsSave).getInt(kElemActionPauseTime), -1);
}

TEST_F(RunningActionsTest, RestoredResumePointsAreKeptInRange) {
  const TDataHandle no = variable("No", false);
  const std::vector<TScriptPart> script{{cmd::kIf, no}, marker(0), marker(1), {cmd::kEndIf}, marker(2)};
  const TDataHandle inBlock = action("InBlock", script);
  const TDataHandle negative = action("Negative", script);
  const TDataHandle pastEnd = action("PastEnd", script);
  const struct {
    const TDataHandle& action;
    int resume;
    int depth;
  } saved[] = {{inBlock, 2, 1}, {negative, -7, -3}, {pastEnd, 99, 0}};
  for (const auto& s : saved) {
    const TDataHandle save = s.action.createSaveObject(table::kActionsSave);
    save.setInt(kElemActionContinuePart, s.resume);
    save.setInt(kElemActionContinueWaitForEndIfElse, s.depth);
  }
  // A save object that names no action is passed over.
  document().createObject(table::kActionsSave, TDataHandle(), -1);

  restoreActions();
  ASSERT_EQ(gRunningActions.size(), 3u);
  EXPECT_EQ(gRunningActions[0]->getIfDepth(), 1);
  EXPECT_EQ(gRunningActions[1]->getResumeIndex(), -1);
  EXPECT_EQ(gRunningActions[1]->getIfDepth(), 0);
  // In the block: m1 skipped, m2 run; from the start: m2; past the end:
  // nothing, and finished.
  tickActions();
  EXPECT_EQ(marks(), 2 * 0b100);
  for (const auto& running : gRunningActions) EXPECT_TRUE(running->isFinished());
}

class CutsceneSkipTest : public ScriptTest {
 protected:
  CutsceneSkipTest() {
    game.getScreen().setRecord(create(table::kScreens, "Hall"));
    game.personStandIn = std::make_unique<TRecordingPerson>(game.calls, create(table::kPersons, "Hero"));
  }
};

TEST_F(CutsceneSkipTest, RunsToTheCutscenesEndAndThenSettlesTheScene) {
  const TDataHandle seen = variable("Seen", false);
  const TDataHandle later = action("Later", {marker(5)});
  const TDataHandle outfitAnimation = create(table::kAnimations, "Wave");
  const TDataHandle cutscene = action("Cutscene", {marker(0),
                                                   {cmd::kBeginCutscene},
                                                   {19, outfitAnimation},
                                                   {61, outfitAnimation},
                                                   {cmd::kPause, {}, 5000},
                                                   {cmd::kSet, seen},
                                                   {cmd::kStart, later},
                                                   {cmd::kPause, {}, 100},
                                                   marker(1),
                                                   {cmd::kEndCutscene},
                                                   marker(2),
                                                   {cmd::kPause, {}, 200},
                                                   marker(3)});
  TRunningAction* running = startAction(cutscene);
  tickActions();
  ASSERT_EQ(running->getResumeIndex(), 4);
  gCutsceneActionKey = cutscene.getKey();

  LogCapture log;
  skipCutscene();
  // The cutscene's begin hid cursor and bags; its skipped end shows them.
  EXPECT_EQ(game.calls, (std::vector<std::string>{"hideCursor", "hideBags", "stopAnimation Hero 1 1", "showCursor",
                                                  "showBags", "refreshConditions", "stopAllWalking",
                                                  "applyScrollTarget", "clearInteraction", "stopAllTexts",
                                                  "switchPerson  0 Hall"}));
  // Neither wait held it, nothing was started; it goes on after the
  // cutscene's end in normal mode.
  EXPECT_EQ(marks(), 0b11);
  EXPECT_TRUE(seen.getBool(kElemConditionInitialValue));
  ASSERT_EQ(gRunningActions.size(), 1u);
  EXPECT_FALSE(running->isFinished());
  EXPECT_EQ(running->getResumeIndex(), 10);
  EXPECT_FALSE(running->isTimerStarted());
  tickActions();
  EXPECT_EQ(marks(), 0b111);
}

TEST_F(CutsceneSkipTest, OnlyTheAnimationsStartedBetweenTheCutscenesBeginAndItsWaitAreStopped) {
  const TDataHandle animation = create(table::kAnimations, "Wave");
  const TDataHandle cutscene = action("Cutscene", {{61, animation},  // before the cutscene
                                                   {cmd::kBeginCutscene},
                                                   {61, animation},
                                                   {61, animation},
                                                   {cmd::kPause, {}, 5000},
                                                   {61, animation},  // not reached yet
                                                   {cmd::kEndCutscene},
                                                   {61, animation}});
  TRunningAction* running = startAction(cutscene);
  tickActions();
  ASSERT_EQ(running->getResumeIndex(), 4);
  gCutsceneActionKey = cutscene.getKey();
  // Edited while it waits: the part it resumes at starts an animation too,
  // which has not run yet.
  TDataList parts;
  cutscene.getLinkList(kElemActionActionParts, parts);
  parts.at(4).setInt(kElemActionPartCommand, 61);

  skipCutscene();
  EXPECT_EQ(std::count(game.calls.begin(), game.calls.end(), "stopAnimation Hero 1 1"), 2);
  EXPECT_EQ(running->getResumeIndex(), 7);
}

TEST_F(CutsceneSkipTest, TimedWaitsNeitherHoldASkippedCutsceneNorCutTheFirstWaitAfterIt) {
  const TDataHandle delay = value("Delay", 5000);
  const TDataHandle cutscene = action("Cutscene", {{cmd::kBeginCutscene},
                                                   {cmd::kPause, {}, 5000},
                                                   {cmd::kPauseForValue, delay},
                                                   marker(0),
                                                   {cmd::kEndCutscene},
                                                   marker(1),
                                                   {cmd::kPause, {}, 500},
                                                   marker(2)});
  TRunningAction* running = startAction(cutscene);
  tickActions();
  advance(1000);
  ASSERT_EQ(running->getResumeIndex(), 1);
  ASSERT_TRUE(running->isTimerStarted());
  gCutsceneActionKey = cutscene.getKey();

  skipCutscene();
  EXPECT_EQ(marks(), 1);
  EXPECT_EQ(running->getResumeIndex(), 5);
  // The wait the skip began at is over: its timer does not run on into
  // the first wait after the cutscene, which waits its full time.
  EXPECT_FALSE(running->isTimerStarted());
  tickActions();
  EXPECT_EQ(marks(), 0b11);
  advance(500);
  tickActions();
  EXPECT_EQ(marks(), 0b11);
  advance(1);
  tickActions();
  EXPECT_EQ(marks(), 0b111);
}

TEST_F(CutsceneSkipTest, ACutsceneThatEndsItsActionFinishesAndIsRemoved) {
  const TDataHandle cutscene =
      action("Cutscene", {{cmd::kBeginCutscene}, {cmd::kPause, {}, 5000}, marker(0), {cmd::kEndCutscene}});
  startAction(action("Other", {{cmd::kPause, {}, 5000}}));
  startAction(cutscene);
  tickActions();
  gCutsceneActionKey = cutscene.getKey();
  skipCutscene();
  EXPECT_EQ(marks(), 1);
  ASSERT_EQ(gRunningActions.size(), 1u);
  EXPECT_EQ(gRunningActions.front()->getAction().getName(), "Other");
  // Cursor and bags hidden and shown again, and the settling of the scene.
  EXPECT_EQ(game.calls.size(), 9u);
}

TEST_F(CutsceneSkipTest, WithoutTheCutscenesActionNothingHappens) {
  const TDataHandle cutscene = action("Cutscene", {{cmd::kBeginCutscene}, {cmd::kPause, {}, 5000}, marker(0)});
  startAction(action("Other", {{cmd::kPause, {}, 5000}, marker(1)}));
  tickActions();
  skipCutscene();
  gCutsceneActionKey = cutscene.getKey();
  skipCutscene();
  EXPECT_TRUE(game.calls.empty());
  EXPECT_EQ(marks(), 0);
  EXPECT_EQ(gRunningActions.size(), 1u);
}

}  // namespace
