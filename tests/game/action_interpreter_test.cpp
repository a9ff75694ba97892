// The walk over an action's parts: if-blocks, values, jumps, waits, the
// end of a walk and the block openers, each script made of markers that
// show which parts ran.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/action_part_commands.h"
#include "player/game/languages.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "tests/game/script_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// Runs short scripts and reads from the markers which parts were walked. Marker k adds 2 to the
// power of k to marksValue each time it runs, so 0b101 means markers 0 and 2, and a marker that
// ran twice counts twice.
class InterpreterTest : public ScriptTest {
 protected:
  // Runs the parts as one action for one tick; answers the markers.
  int runOnce(const std::vector<TScriptPart>& parts) {
    // The marks are not cleared here. A test with several runs sets marksValue to 0 in between, or
    // expects the sum.
    TRunningAction* running = startAction(action("Script", parts));
    tickActions();
    // Must be read before the purge, which takes finished actions out of the running ones.
    finished = running->isFinished();
    purgeFinishedActions();
    return marks();
  }
  // Whether the action of the last runOnce had come to its end after its one tick; a quit leaves
  // it false.
  bool finished = false;
};

TEST_F(InterpreterTest, IfBlocksRunOrSkipTheirPartsToTheMatchingElseOrEndIf) {
  const TDataHandle yes = variable("Yes", true);
  const TDataHandle no = variable("No", false);
  const auto m = [this](int k) { return marker(k); };
  const TScriptPart ifYes{cmd::kIf, yes}, ifNo{cmd::kIf, no}, elseP{cmd::kElse}, endIf{cmd::kEndIf};
  // A skip has to count the blocks nested in it. In the false outer case the inner else before
  // marker 2 must not be taken for the outer one, so only markers 4 and 5 run, 0b110000. In the
  // last case the jump goes to part 4, counted from 1, which is marker 1 inside the block: the
  // false condition is never asked, and markers 1 and 2 run.
  const struct {
    const char* name;
    std::vector<TScriptPart> parts;
    int marks;
    bool finished;
  } cases[] = {
      {"true condition", {ifYes, m(0), endIf, m(1)}, 0b11, true},
      {"false condition", {ifNo, m(0), endIf, m(1)}, 0b10, true},
      {"true with else", {ifYes, m(0), elseP, m(1), endIf, m(2)}, 0b101, true},
      {"false with else", {ifNo, m(0), elseP, m(1), endIf, m(2)}, 0b110, true},
      {"negated opener", {{cmd::kIfNot, no}, m(0), elseP, m(1), endIf}, 0b1, true},
      {"empty condition is true", {{cmd::kIf}, m(0), endIf}, 0b1, true},
      {"false outer skips the inner block and its else",
       {ifNo, m(0), ifYes, m(1), elseP, m(2), endIf, m(3), elseP, m(4), endIf, m(5)},
       0b110000,
       true},
      {"true outer, false inner",
       {ifYes, m(0), ifNo, m(1), elseP, m(2), endIf, m(3), elseP, m(4), endIf, m(5)},
       0b101101,
       true},
      {"opener inside a skipped else-part", {ifYes, m(0), elseP, ifYes, m(1), endIf, m(2), endIf, m(3)}, 0b1001, true},
      {"missing end if skips to the end", {ifNo, m(0), ifYes, m(1), elseP, m(2)}, 0, true},
      {"surplus end ifs are ignored", {m(0), endIf, endIf, m(1)}, 0b11, true},
      {"a jump into a block runs it", {{cmd::kJump, {}, 1, {}, 4}, ifNo, m(0), m(1), endIf, m(2)}, 0b110, true},
  };
  for (const auto& c : cases) {
    marksValue.setInt(kElemValueInt, 0);
    EXPECT_EQ(runOnce(c.parts), c.marks) << c.name;
    EXPECT_EQ(finished, c.finished) << c.name;
  }
}

TEST_F(InterpreterTest, ValueTestComparesWithTheOtherValueOrTheNumber) {
  const TDataHandle a = value("A", 0);
  const TDataHandle other = value("Other", 0);
  // The operators as the rows show them: 0 equal, 1 not equal, 2 at most, 3 less, 4 at least, 5
  // greater. Unknown ones such as 7 and -1 let the block run. The last row would fail if the test
  // subtracted the two numbers, because that difference does not fit an int.
  const struct {
    int a;
    int op;
    int number;
    bool runs;
  } cases[] = {
      {5, 0, 5, true},   {5, 0, 6, false},  {5, 1, 6, true},   {5, 1, 5, false},  {5, 2, 5, true},
      {6, 2, 5, false},  {4, 3, 5, true},   {5, 3, 5, false},  {5, 4, 5, true},   {4, 4, 5, false},
      {6, 5, 5, true},   {5, 5, 5, false},  {5, 7, 9, true},   {5, -1, 9, true},  {INT_MIN, 3, INT_MAX, true},
  };
  for (const auto& c : cases) {
    a.setInt(kElemValueInt, c.a);
    marksValue.setInt(kElemValueInt, 0);
    EXPECT_EQ(runOnce({{cmd::kIfValue, a, c.op, {}, c.number}, marker(0), {cmd::kEndIf}}), c.runs ? 1 : 0)
        << c.a << " op " << c.op << " " << c.number;
  }
  // A second Value replaces the number.
  a.setInt(kElemValueInt, 5);
  other.setInt(kElemValueInt, 7);
  marksValue.setInt(kElemValueInt, 0);
  // 5 is compared with the 7 of the second Value: equal fails, although the number 5 would match,
  // and less passes, although 5 is not less than 5.
  EXPECT_EQ(runOnce({{cmd::kIfValue, a, 0, other, 5}, marker(0), {cmd::kEndIf}}), 0);
  EXPECT_EQ(runOnce({{cmd::kIfValue, a, 3, other, 5}, marker(0), {cmd::kEndIf}}), 1);
}

TEST_F(InterpreterTest, SetValueOperatorsWrapAndNeverDivideByZero) {
  const TDataHandle a = value("A", 0);
  // Operator 0 sets, 1 adds, 2 subtracts, 3 multiplies and 4 divides toward zero; others leave the
  // value alone. Results too large for an int wrap: 65536 times 65536 is 2 to the power of 32,
  // which leaves 0. Division cannot wrap that way, so its two cases without an int result keep the
  // old value and log a line.
  const struct {
    int a;
    int op;
    int b;
    int result;
    const char* log;
  } cases[] = {
      {5, 0, 7, 7, ""},
      {5, 1, 7, 12, ""},
      {5, 2, 7, -2, ""},
      {5, 3, 7, 35, ""},
      {7, 4, 2, 3, ""},
      {-7, 4, 2, -3, ""},
      {7, 4, -2, -3, ""},
      {5, 9, 7, 5, ""},
      {5, -1, 7, 5, ""},
      {INT_MAX, 1, 1, INT_MIN, ""},
      {INT_MIN, 2, 1, INT_MAX, ""},
      {65536, 3, 65536, 0, ""},
      {INT_MIN, 3, -1, INT_MIN, ""},
      {5, 4, 0, 5, "Value A is left at 5: 5 / 0 has no int result\n"},
      {INT_MIN, 4, -1, INT_MIN, "Value A is left at -2147483648: -2147483648 / -1 has no int result\n"},
  };
  for (const auto& c : cases) {
    // A new capture for each row, so that the text compared below belongs to this row alone.
    LogCapture log;
    a.setInt(kElemValueInt, c.a);
    runOnce({{cmd::kSetValue, a, c.op, {}, c.b}});
    EXPECT_EQ(a.getInt(kElemValueInt), c.result) << c.a << " op " << c.op << " " << c.b;
    EXPECT_EQ(log.all(), c.log) << c.a << " op " << c.op << " " << c.b;
  }

  // A second Value is the operand, and the number is ignored.
  const TDataHandle other = value("Other", 10);
  a.setInt(kElemValueInt, 5);
  runOnce({{cmd::kSetValue, a, 2, other, 7}});
  // 5 minus the 10 of the second Value; with the number 7 it would be -2.
  EXPECT_EQ(a.getInt(kElemValueInt), -5);

  LogCapture log;
  runOnce({{cmd::kSetValue, {}, 0, {}, 7}, marker(0)});
  EXPECT_EQ(log.all(), "Value cannot be set, because it is empty\n");
  // The empty Value costs only its own part: the walk goes on to the marker.
  EXPECT_EQ(marks(), 1);
}

TEST_F(InterpreterTest, RandomValueStaysInItsRangeAndLeavesAnEmptyRangeAlone) {
  const TDataHandle a = value("A", 99);
  // The generator seeded with 1 draws 41 first.
  runOnce({{cmd::kRandom, a, 10, {}, 19}});
  // Both ends belong to the range, so 10 to 19 has ten numbers, and 41 leaves a remainder of 1: 10
  // + 1 = 11. This has to be the first draw after the seeding.
  EXPECT_EQ(a.getInt(kElemValueInt), 11);
  runOnce({{cmd::kRandom, a, 3, {}, 3}});
  // A range of one number is not empty.
  EXPECT_EQ(a.getInt(kElemValueInt), 3);

  LogCapture log;
  runOnce({{cmd::kRandom, a, 8, {}, 7}});
  EXPECT_EQ(a.getInt(kElemValueInt), 3);
  EXPECT_EQ(log.all(), "Value A is left at 3: the random range 8 to 7 is empty\n");
}

TEST_F(InterpreterTest, JumpsLandOnTheirTargetOrEndTheAction) {
  const TDataHandle pass = value("Pass", 0);
  // m0 m1, then on the first pass only the jump, then m2 m3.
  const auto script = [&](int absolute, int target) {
    // The jump is part 5, index 4. It stands in a block that runs only while Pass is 0, and Pass
    // is set to 1 just before it, so a jump backwards is taken once and does not loop forever.
    return std::vector<TScriptPart>{marker(0),
                                  marker(1),
                                  {cmd::kIfValue, pass, 0, {}, 0},
                                  {cmd::kSetValue, pass, 0, {}, 1},
                                  {cmd::kJump, {}, absolute, {}, target},
                                  {cmd::kEndIf},
                                  marker(2),
                                  marker(3)};
  };
  // An absolute target counts the parts from 1, a relative one counts from the jump itself: -4
  // leads from index 4 to index 0, 3 to index 7, the last part. After a jump to the start markers
  // 0 and 1 have run twice, hence 2 * 0b11. Landing outside the eight parts, on either side, ends
  // the action with just the first two markers.
  const struct {
    int absolute;
    int target;
    int marks;
  } cases[] = {
      {1, 1, 2 * 0b11 + 0b1100},  // to the first part: restarts in the same tick
      {1, 8, 0b1011},             // to the last part
      {-1, 1, 2 * 0b11 + 0b1100}, // any non-zero flag is absolute
      {0, -4, 2 * 0b11 + 0b1100}, // back to the first part
      {0, 1, 0b1111},             // the next part
      {0, 3, 0b1011},
      {1, 0, 0b11},  // before the first part: the action ends
      {1, 9, 0b11},  // past the last part
      {0, 4, 0b11},
      {0, -5, 0b11},
      {1, INT_MIN, 0b11},  // the target wraps around to INT_MAX
      {0, INT_MAX, 0b11},  // 4 + INT_MAX wraps to a negative index
  };
  for (const auto& c : cases) {
    // Back to 0, or the block with the jump would be skipped in the next row.
    pass.setInt(kElemValueInt, 0);
    marksValue.setInt(kElemValueInt, 0);
    EXPECT_EQ(runOnce(script(c.absolute, c.target)), c.marks) << c.absolute << " " << c.target;
    EXPECT_TRUE(finished) << c.absolute << " " << c.target;
  }
}

// The parts of an action are sorted once and kept; every change to them
// between two runs shows in the second, whatever it was.
TEST_F(InterpreterTest, EachRunFollowsThePartsAsTheyStandWhenItStarts) {
  std::vector<TScriptPart> script;
  // Each digit takes two parts, "times ten" and "plus digit", so the trace reads as the digits in
  // the order they ran: 1, 12, 123.
  for (int digit = 1; digit <= 3; ++digit) addTrace(script, digit);
  const TDataHandle digits = action("Digits", script);
  TDataList list;
  digits.getLinkList(kElemActionActionParts, list);
  std::vector<TDataHandle> parts;
  for (const TDataListEntry& entry : list.entries()) parts.push_back(entry.handle);
  // The steps below use fixed positions in this list, which stay those of the first order however
  // the parts are moved later.
  ASSERT_EQ(parts.size(), 6u);
  const auto run = [&] {
    traceValue.setInt(kElemValueInt, 0);
    startAction(digits);
    tickActions();
    purgeFinishedActions();
    return trace();
  };
  EXPECT_EQ(run(), 123);
  EXPECT_EQ(run(), 123);
  // The third digit's parts go first.
  parts[4].setOrder(-4);
  parts[5].setOrder(-3);
  EXPECT_EQ(run(), 312);
  // The store's move swaps two orders: "plus one" before its "times ten",
  // so ((0 * 10 + 3 + 1) * 10) * 10 + 2.
  ASSERT_TRUE(parts[1].moveUp());
  EXPECT_EQ(run(), 402);
  // This is "plus two", the last step of the 402 above.
  parts[3].deleteObject();
  EXPECT_EQ(run(), 400);
  const TDataHandle seven = addPart(digits, {cmd::kSetValue, traceValue, 1, {}, 7});
  // The new part goes to the end, so its 7 is added to the 400.
  EXPECT_EQ(run(), 407);
  // A deleted part's place taken by a new part, maybe at the same address.
  seven.deleteObject();
  addPart(digits, {cmd::kSetValue, traceValue, 1, {}, 5});
  // The list kept from the run before must not be taken for the current one, even when the number
  // of parts is the same: 5 has to count here, not the 7.
  EXPECT_EQ(run(), 405);
}

// A waiting action resumes at its part number in the list as it is at the
// next tick.
TEST_F(InterpreterTest, AWaitingActionResumesInItsChangedParts) {
  std::vector<TScriptPart> script{{cmd::kPause, {}, -1}};
  addTrace(script, 1);
  addTrace(script, 2);
  const TDataHandle waiting = action("Waiting", script);
  TDataList list;
  waiting.getLinkList(kElemActionActionParts, list);
  ASSERT_EQ(list.size(), 5u);
  TRunningAction* running = startAction(waiting);
  tickActions();
  // A waiting action remembers the index of the pause itself, not of the part after it.
  EXPECT_EQ(running->getResumeIndex(), 0);
  // The last part, "plus two", goes first: it is now at the resume point.
  list.at(4).setOrder(-5);
  // The walk now runs "plus two" first and then meets the pause again, so the number of ticks is
  // left open, with a limit of three. The trace goes 2, 20, 21, 210.
  for (int tick = 0; tick < 3 && !running->isFinished(); ++tick) tickActions();
  EXPECT_TRUE(running->isFinished());
  EXPECT_EQ(trace(), 210);
}

TEST_F(InterpreterTest, AJumpBackInALoopWithoutAWaitGoesOnInTheNextFrame) {
  const TDataHandle count = value("Count", 0);
  TRunningAction* running = startAction(action("Loop", {{cmd::kSetValue, count, 1, {}, 1}, {cmd::kJump, {}, 0, {}, -1}}));
  {
    LogCapture log;
    tickActions();
    // 100,000 parts: the increment and the jump back one part, 50,000 times.
    EXPECT_EQ(count.getInt(kElemValueInt), 50000);
    // The log counts parts from 1, the resume index below from 0: both mean the increment.
    EXPECT_EQ(log.all(), "Action Loop ran 100000 parts without waiting; it goes on at part 1 in the next frame.\n");
  }
  EXPECT_FALSE(running->isFinished());
  EXPECT_EQ(running->getResumeIndex(), 0);
  tickActions();
  // The next tick gets a full 100,000 parts of its own, another 50,000 rounds.
  EXPECT_EQ(count.getInt(kElemValueInt), 100000);

  // A jump to itself as well; a long straight script is not cut.
  resetRunningActionsForTests();
  setActionGame(&game);
  TRunningAction* self = startAction(action("Self", {marker(0), {cmd::kJump, {}, 0, {}, 0}}));
  LogCapture log;
  tickActions();
  // The jump at index 1 leads to itself, so the marker before it ran just once.
  EXPECT_EQ(self->getResumeIndex(), 1);
  EXPECT_EQ(marks(), 1);
  EXPECT_TRUE(log.contains("at part 2 in the next frame"));
}

TEST_F(InterpreterTest, TimedPauseWaitsUntilMoreThanItsTimeHasPassed) {
  TRunningAction* running = startAction(action("Wait", {marker(0), {cmd::kPause, {}, 500}, marker(1)}));
  tickActions();
  EXPECT_EQ(marks(), 0b01);
  // The resume index is that of the pause, so each tick asks it again whether the time is over. At
  // exactly 500 it still holds; one more lets the walk pass.
  EXPECT_EQ(running->getResumeIndex(), 1);
  EXPECT_TRUE(running->isTimerStarted());
  advance(500);
  tickActions();
  EXPECT_EQ(marks(), 0b01);
  advance(1);
  tickActions();
  EXPECT_EQ(marks(), 0b11);
  EXPECT_TRUE(running->isFinished());
  // The timer must be off once the pause is over, so that it does not count for a later one.
  EXPECT_FALSE(running->isTimerStarted());

  // Even a wait of no time takes one frame.
  purgeFinishedActions();
  marksValue.setInt(kElemValueInt, 0);
  startAction(action("NoTime", {{cmd::kPause, {}, -1}, marker(0)}));
  tickActions();
  EXPECT_EQ(marks(), 0);
  tickActions();
  EXPECT_EQ(marks(), 1);
}

TEST_F(InterpreterTest, ValuePauseReadsItsValueAtEveryRun) {
  const TDataHandle delay = value("Delay", 300);
  TRunningAction* running = startAction(action("Wait", {{cmd::kPauseForValue, delay}, marker(0)}));
  // The timer starts when the pause is first met, so this tick has to come before the clock is
  // advanced.
  tickActions();
  advance(300);
  tickActions();
  EXPECT_EQ(marks(), 0);
  advance(1);
  tickActions();
  EXPECT_EQ(marks(), 1);
  EXPECT_FALSE(running->isTimerStarted());

  // Shortened while it waits.
  marksValue.setInt(kElemValueInt, 0);
  purgeFinishedActions();
  startAction(action("Shortened", {{cmd::kPauseForValue, delay}, marker(0)}));
  tickActions();
  advance(150);
  tickActions();
  EXPECT_EQ(marks(), 0);
  // 150 have passed, too little for the 300 but more than the new 100. The next tick goes on
  // without the clock moving, which shows that the delay was not fixed when the wait began.
  delay.setInt(kElemValueInt, 100);
  tickActions();
  EXPECT_EQ(marks(), 1);

  // Without a Value it waits one frame.
  marksValue.setInt(kElemValueInt, 0);
  purgeFinishedActions();
  startAction(action("NoValue", {{cmd::kPauseForValue}, marker(0)}));
  tickActions();
  EXPECT_EQ(marks(), 0);
  tickActions();
  EXPECT_EQ(marks(), 1);
}

TEST_F(InterpreterTest, TheCutscenesEndLetsAWalkInNormalModeGoOn) {
  TRunningAction* running = startAction(
      action("Cutscene", {{cmd::kBeginCutscene}, marker(0), {cmd::kEndCutscene}, marker(1), {cmd::kPause, {}, 100}}));
  tickActions();
  EXPECT_EQ(marks(), 0b11);
  // Index 4 is the pause at the end: both markers and the two cutscene parts were walked in a
  // single tick.
  EXPECT_EQ(running->getResumeIndex(), 4);
  EXPECT_FALSE(running->isFinished());
}

TEST_F(InterpreterTest, AConversationEndedInAWalkIsNotOpenedAgainInThatWalk) {
  constexpr int kStartDialog = 13, kEndDialog = 14;
  const TDataHandle chat = create(table::kDialogs, "Chat");
  const TDataHandle other = create(table::kDialogs, "Other");
  const auto shown = [this]() {
    return game.getCurrentDialog().isEmpty() ? std::string("none") : game.getCurrentDialog().getName();
  };
  // An open conversation stays: a second one does not replace it.
  runOnce({{kStartDialog, chat}, {kStartDialog, other}});
  EXPECT_EQ(shown(), "Chat");
  // Ended, it is not opened again in the same walk, which goes on; in
  // normal mode and skipped alike.
  for (const bool skipMode : {false, true}) {
    SCOPED_TRACE(skipMode ? "skipped" : "normal");
    // Opened directly, so that the walk below has a conversation to end.
    game.startDialog(chat);
    marksValue.setInt(kElemValueInt, 0);
    // The walk is executed by hand and not by a tick, because only so can the test choose the skip
    // mode. The conversation it may not open is a different one than it ended, so the rule holds
    // for all of the walk, not for one conversation.
    TRunningAction walk(action("Walk", {{kEndDialog}, {kStartDialog, other}, marker(0)}));
    TCutsceneSkipRecord record;
    walk.execute(skipMode, &record);
    EXPECT_EQ(shown(), "none");
    EXPECT_EQ(marks(), 1);
  }
  // A later walk of the same action opens it.
  startAction(action("Later", {{kEndDialog}, {cmd::kPause, {}, 0}, {kStartDialog, other}}));
  tickActions();
  EXPECT_EQ(shown(), "none");
  advance(1);
  tickActions();
  EXPECT_EQ(shown(), "Other");
  purgeFinishedActions();
  // Another action's end of a conversation does not hold this one back.
  game.endDialog();
  // Ender is started first, so both run in the same tick and in this order. The hold belongs to
  // the walk that ended the conversation, not to the tick.
  startAction(action("Ender", {{kEndDialog}}));
  startAction(action("Opener", {{kStartDialog, chat}}));
  tickActions();
  EXPECT_EQ(shown(), "Chat");
  purgeFinishedActions();
}

TEST_F(InterpreterTest, ConditionsChangedInATickRefreshTheSceneOnceAtItsEnd) {
  const TDataHandle first = variable("First", false);
  const TDataHandle second = variable("Second", true);
  const TDataHandle combined = create(table::kConditions, "Combined");
  // Not a variable, so setting it has no effect. The second run below proves it: there it is set
  // and no refresh follows.
  combined.setBool(kElemConditionIsVariable, false);
  const TDataHandle yes = variable("Yes", true);

  runOnce({{cmd::kSet, first}, {cmd::kClear, second}, {cmd::kSet, combined}, marker(0)});
  EXPECT_TRUE(first.getBool(kElemConditionInitialValue));
  EXPECT_FALSE(second.getBool(kElemConditionInitialValue));
  // Two conditions changed, but the refresh is collected until the end of the tick and comes once.
  EXPECT_EQ(game.calls, std::vector<std::string>{"refreshConditions"});

  // Values that were already so change nothing, and nothing is refreshed.
  game.calls.clear();
  // The last part names no condition at all and must pass without a change.
  runOnce({{cmd::kSet, yes}, {cmd::kSet, combined}, {cmd::kSet}});
  EXPECT_TRUE(game.calls.empty());
}

TEST_F(InterpreterTest, EndQuitAndStopEndTheWalk) {
  const TDataHandle flag = variable("Flag", false);
  // End: the rest is not run, and the tick's refresh still follows.
  EXPECT_EQ(runOnce({{cmd::kSet, flag}, marker(0), {cmd::kEnd}, marker(1)}), 1);
  EXPECT_TRUE(finished);
  EXPECT_EQ(game.calls, std::vector<std::string>{"refreshConditions"});

  // Quit: nothing more at all, not even the refresh.
  game.calls.clear();
  marksValue.setInt(kElemValueInt, 0);
  // The flag is true from the run before, so clearing it is a real change; still no refresh may
  // follow.
  EXPECT_EQ(runOnce({{cmd::kClear, flag}, marker(0), {cmd::kQuit}, marker(1)}), 1);
  EXPECT_TRUE(game.isQuitRequested());
  EXPECT_TRUE(game.calls.empty());
  // A quit leaves the action where it stands and does not mark it as finished.
  EXPECT_FALSE(finished);
}

TEST_F(InterpreterTest, ActionsStartedInATickRunInItAfterTheirStarter) {
  std::vector<TScriptPart> b;
  addTrace(b, 3);
  const TDataHandle actionB = action("B", b);
  std::vector<TScriptPart> a;
  addTrace(a, 1);
  // B is started between A's two digits. Run at once it would give 132; the expected 123 shows
  // that it waits until A's walk is over, but still gets its turn in this tick.
  a.push_back({cmd::kStart, actionB});
  addTrace(a, 2);
  const TDataHandle actionA = action("A", a);
  // A also starts itself again: that changes nothing.
  addPart(actionA, {cmd::kStart, actionA});

  TRunningAction* runningA = startAction(actionA);
  // An action runs at most once at a time: starting it again gives the running one, and an empty
  // handle starts nothing.
  EXPECT_EQ(startAction(actionA), runningA);
  EXPECT_EQ(startAction(TDataHandle()), nullptr);
  ASSERT_EQ(gRunningActions.size(), 1u);
  tickActions();
  EXPECT_EQ(trace(), 123);
  ASSERT_EQ(gRunningActions.size(), 2u);
  EXPECT_TRUE(runningA->isFinished());

  // Finished in this tick: starting it again gives the finished one until
  // the purge.
  EXPECT_EQ(startAction(actionA), runningA);
  tickActions();
  // No digit was added: finished actions stay in the list until the purge, but a tick does not
  // walk them again.
  EXPECT_EQ(trace(), 123);
  purgeFinishedActions();
  EXPECT_TRUE(gRunningActions.empty());
  startAction(actionA);
  tickActions();
  // The trace was not cleared, so the second run, with B in it, adds its digits to the first.
  EXPECT_EQ(trace(), 123123);
}

TEST_F(InterpreterTest, StopEndsTheFirstRunningActionOfTheAction) {
  const TDataHandle waiting = action("Waiting", {{cmd::kPause, {}, 1000}, marker(0)});
  TRunningAction* runningWaiting = startAction(waiting);
  tickActions();
  TRunningAction* stopper = startAction(action("Stopper", {{cmd::kStop, waiting}, marker(1)}));
  tickActions();
  EXPECT_TRUE(runningWaiting->isFinished());
  // Stopped from outside while it waited, it stays paused as well as finished, and its marker 0 is
  // never reached.
  EXPECT_TRUE(runningWaiting->isPaused());
  EXPECT_TRUE(stopper->isFinished());
  EXPECT_EQ(marks(), 0b10);

  // An action that stops itself still walks on to its end.
  purgeFinishedActions();
  // Created empty first, because its own handle goes into its first part.
  const TDataHandle self = create(table::kActions, "Self");
  addPart(self, {cmd::kStop, self});
  addPart(self, marker(2));
  startAction(self);
  tickActions();
  // Marker 1 is left from the stopper above; marker 2 shows that the walk went on after the stop.
  EXPECT_EQ(marks(), 0b110);
}

TEST_F(InterpreterTest, PersonScreenLanguageAndCommandOpeners) {
  TQuillardenAdventure& doc = document();
  const TDataHandle& root = doc.getRoot();
  const TDataHandle hall = doc.createObject(table::kScreens, root, kElemScreenLinks);
  hall.setName("Hall");
  const TDataHandle yard = doc.createObject(table::kScreens, root, kElemScreenLinks);
  const TDataHandle hallStart = doc.createObject(table::kObjects, hall, kElemScreenObjects);
  const TDataHandle yardStart = doc.createObject(table::kObjects, yard, kElemScreenObjects);
  const TDataHandle hero = doc.createObject(table::kPersons, root, kElemPersonLinks);
  const TDataHandle friendP = doc.createObject(table::kPersons, root, kElemPersonLinks);
  // A person stands on the screen of its start object: the hero in the hall, the friend in the
  // yard. These links and the first person have to be set before createPersons.
  hero.setLink(kElemPersonStartObject, hallStart);
  friendP.setLink(kElemPersonStartObject, yardStart);
  root.setLink(kElemGameFirstPerson, hero);
  game.createPersons();
  game.getScreen().setRecord(hall);
  const TDataHandle english = root.getLinkTarget(kElemGameStandardLanguage);
  const TDataHandle other = doc.createObject(table::kLanguages, root, kElemGameLanguages);
  setCurrentLanguage(english);
  const TDataHandle button = create(table::kButtons, "Use");

  // A missing operand has its own meaning for each opener. Without a person, kIfPerson fails,
  // while kIfOnScreen takes the current person; without a screen it takes the current one, the
  // hall. A missing command matches when none is chosen.
  const struct {
    const char* name;
    TScriptPart opener;
    bool runs;
  } cases[] = {
      {"current person", {cmd::kIfPerson, hero}, true},
      {"another person", {cmd::kIfPerson, friendP}, false},
      {"no person", {cmd::kIfPerson}, false},
      {"person on the screen", {cmd::kIfOnScreen, hero, 0, hall}, true},
      {"person not on the screen", {cmd::kIfOnScreen, hero, 0, yard}, false},
      {"on the current screen", {cmd::kIfOnScreen, hero}, true},
      {"other person, current screen", {cmd::kIfOnScreen, friendP}, false},
      {"other person, its screen", {cmd::kIfOnScreen, friendP, 0, yard}, true},
      {"no person is the current one", {cmd::kIfOnScreen, {}, 0, hall}, true},
      {"current language", {cmd::kIfLanguage, english}, true},
      {"other language", {cmd::kIfLanguage, other}, false},
      {"no command chosen, none asked", {cmd::kIfCommand}, true},
      {"no command chosen", {cmd::kIfCommand, button}, false},
  };
  for (const auto& c : cases) {
    marksValue.setInt(kElemValueInt, 0);
    EXPECT_EQ(runOnce({c.opener, marker(0), {cmd::kEndIf}}), c.runs ? 1 : 0) << c.name;
  }
}

TEST_F(InterpreterTest, SavegameOpenerAsksForTheSelectedAreaOrTheBookmark) {
  const std::vector<TScriptPart> selected{{cmd::kIfSavegame, {}, 0}, marker(0), {cmd::kEndIf}};
  const std::vector<TScriptPart> bookmark{{cmd::kIfSavegame, {}, 7}, marker(1), {cmd::kEndIf}};
  EXPECT_EQ(runOnce(selected), 0);
  game.savegamesExist = true;
  EXPECT_EQ(runOnce(bookmark), 0b10);
  // The number 0 in the part asks for the selected area, passed on as -1; another number is the
  // bookmark and is passed on as it is.
  EXPECT_EQ(game.calls, (std::vector<std::string>{"savegameExists -1", "savegameExists 7"}));
}

TEST_F(InterpreterTest, HoverOpenerTestsWhatIsHoveredAndItsKind) {
  const TDataHandle thing = create(table::kObjects, "Thing");
  const TDataHandle fixture = create(table::kObjects, "Fixture");
  fixture.setBool(kElemObjectIsFixture, true);
  const TDataHandle person = create(table::kPersons, "Person");
  const TDataHandle screen = create(table::kScreens, "Screen");
  const TDataHandle none;
  // Both tests must pass. The hover test takes 1 for something hovered, 2 for nothing and 0 for
  // either. The kind test takes 1 for an object that is no fixture, 2 for a fixture, 3 for a
  // person; 0 and the unknown 9 accept all kinds. With nothing hovered, asking for a kind fails
  // even when the hover test passes.
  const struct {
    const TDataHandle& hovered;
    int hoverTest;
    int kindTest;
    bool passes;
  } cases[] = {
      {none, 0, 0, true},     {none, 1, 0, false},    {none, 2, 0, true},      {none, 2, 1, false},
      {none, 0, 3, false},    {thing, 1, 0, true},    {thing, 2, 0, false},    {thing, 0, 1, true},
      {thing, 1, 2, false},   {fixture, 0, 1, false}, {fixture, 1, 2, true},   {person, 0, 3, true},
      {thing, 0, 3, false},   {screen, 1, 1, false},  {screen, 1, 9, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hoverTestPasses(c.hovered, c.hoverTest, c.kindTest), c.passes)
        << c.hovered.getName() << " " << c.hoverTest << " " << c.kindTest;
  }
  // Nothing is hovered in a game without elements.
  EXPECT_EQ(runOnce({{cmd::kIfHover, {}, 1}, marker(0), {cmd::kEndIf}}), 0);
  EXPECT_EQ(runOnce({{cmd::kIfHover, {}, 2}, marker(1), {cmd::kEndIf}}), 0b10);
}

TEST(ActionHelpers, ClickKindsAndBlockOpeners) {
  // Clicks outside 0 to 4 give 0, as 2 does.
  const std::pair<int, int> kinds[] = {{0, 1}, {1, 2}, {2, 0}, {3, 3}, {4, 4}, {5, 0}, {-1, 0}};
  for (const auto& [click, kind] : kinds) EXPECT_EQ(mapClickKind(click), kind) << click;
  std::vector<int> openers;
  // Sweeps a whole range, ends included, and not only the known openers, so that a command wrongly
  // counted as one shows too. It matters for skipping, where each opener must be matched by its
  // own end if.
  for (int command = -1; command <= 130; ++command) {
    if (isBlockOpener(command)) openers.push_back(command);
  }
  EXPECT_EQ(openers, (std::vector<int>{3, 4, 69, 79, 84, 92, 95, 103, 123}));
}

}  // namespace
