// The text commands of the scripts: speech waits while it runs and starts
// once however often its part runs, texts at a place and background texts
// start without waiting, and skipping moves the speech on.
#include <gtest/gtest.h>

#include <string>

#include "player/data/game_element_ids.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "tests/game/controller_fixture.h"
#include "tests/game/game_test_support.h"
#include "tests/game/script_fixture.h"

namespace {

// In a part, kSpeak and kPersonBackground take the speaker from altLink, while kShowText and
// kBackground carry their place in number and altNumber.
constexpr int kSpeak = 23, kShowText = 71, kPersonBackground = 101, kBackground = 102, kSkipText = 107,
              kSetValue = 70;

// Each test builds a script with run, moves it with frame, and asks walkedOn whether the script
// got past the parts under test.
class TextCommandsTest : public ControllerTest {
 protected:
  TextCommandsTest() : done(create(table::kValues, root(), kElemValues, "Done")) {
    setActionGame(controller.get());
    controller->showsTexts = true;
  }
  // Runs before the base fixture is destroyed, so the actions never keep a pointer to a controller
  // that is gone.
  ~TextCommandsTest() override { setActionGame(nullptr); }

  // Appends a last part that sets done to 1. A script still waiting on an earlier part leaves done
  // at 0. The action is only started here; its parts run in the next frame, which lets a test
  // change the wait flag first.
  TRunningAction* run(const std::vector<TScriptPart>& parts) {
    TDataHandle action = create(table::kActions, root(), kElemGameActions, "Script");
    for (const TScriptPart& part : parts) addScriptPart(controller->getAdventure(), action, part);
    addScriptPart(controller->getAdventure(), action, {kSetValue, done, 0, {}, 1});
    return startAction(action);
  }
  // One frame: the texts move on, then the scripts run.
  void frame(uint32_t milliseconds) {
    // The order matters: the texts see the new time before the scripts ask whether they are still
    // running.
    GameTestEnvironment::advance(milliseconds);
    controller->drawTexts();
    tickActions();
  }
  bool walkedOn() const { return done.getInt(kElemValueInt) == 1; }

  TDataHandle done;
};

// The part runs again in each waiting frame. The wait flag tells those runs from the first one, so
// spoken holds a single entry.
TEST_F(TextCommandsTest, SpeechStartsOnceAndTheScriptWaitsUntilItEnds) {
  // 200 ms a character: "Hi" runs 400 ms.
  const TDataHandle hi = saying("hi", "Hi<pt>");
  TRunningAction* running = run({{kSpeak, hi, 0, friendRecord}});
  frame(0);
  EXPECT_EQ(controller->getSpeechText().getSpeaker(), buddy);
  EXPECT_TRUE(running->isWaitStarted());
  // Were the text started again at every run it would never end.
  for (int t = 0; t < 3; ++t) frame(100);
  // Three frames of 100 ms make 300 of the 400 ms, so the text still runs; the fourth reaches 400.
  EXPECT_TRUE(controller->isTextRunning(hi));
  EXPECT_EQ(controller->spoken.size(), 1u);
  EXPECT_FALSE(walkedOn());
  frame(100);
  frame(0);
  EXPECT_TRUE(walkedOn());
  EXPECT_FALSE(running->isWaitStarted());
}

TEST_F(TextCommandsTest, ARestoredWaitDoesNotStartTheTextAgain) {
  const TDataHandle hi = saying("hi", "Hi<pt>");
  TRunningAction* running = run({{kSpeak, hi, 0, friendRecord}});
  // Set before the first frame, as if the wait came from a save. No text is running, so the wait
  // ends at once and the script goes on.
  running->setWaitStarted(true);
  frame(0);
  EXPECT_TRUE(controller->spoken.empty()) << "the restored text is not started again";
  EXPECT_TRUE(walkedOn());
}

TEST_F(TextCommandsTest, WithoutASpeakerTheCurrentPersonSpeaksAndSkippingEndsTheSegment) {
  const TDataHandle hello = saying("hello", "Hello<p1>World");
  run({{kSpeak, hello}});
  frame(0);
  EXPECT_EQ(controller->getSpeechText().getSpeaker(), hero);
  EXPECT_EQ(controller->getSpeechText().getCurrent(), "Hello");
  // A second action does the skipping, since the first is still waiting on its speech. No time
  // passes in these frames, so the change to "World" comes from the skip alone.
  run({{kSkipText}});
  frame(0);
  EXPECT_EQ(controller->getSpeechText().getCurrent(), "World");
}

TEST_F(TextCommandsTest, TextsAtAPlaceAndBackgroundTextsStart) {
  const TDataHandle notice = saying("notice", "Notice<pt>");
  run({{kShowText, notice, 30, {}, 40}});
  frame(0);
  EXPECT_EQ(controller->getSpeechText().getSpeaker(), nullptr);
  EXPECT_TRUE(controller->isTextRunning(notice));
  EXPECT_FALSE(walkedOn()) << "a text at a place waits too";

  // Both scripts report through the same Value, so it is put back to 0 before the second one
  // starts.
  done.setInt(kElemValueInt, 0);
  run({{kPersonBackground, saying("hum", "Hum"), 0, friendRecord}, {kBackground, saying("sign", "Sign"), 5, {}, 6}});
  frame(0);
  ASSERT_EQ(controller->getBackgroundTexts().size(), 2u);
  EXPECT_EQ(controller->getBackgroundTexts()[0]->getSpeaker(), buddy);
  EXPECT_EQ(controller->getBackgroundTexts()[1]->getSpeaker(), nullptr);
  EXPECT_TRUE(walkedOn()) << "background texts do not wait";
}

TEST_F(TextCommandsTest, SkippedTextCommandsShowNothingAndTheWaitsEnd) {
  // Skipped, no text starts and the walk goes on; a wait on a text that
  // had started (its flag set) is over.
  const TDataHandle hi = saying("hi", "Hi<pt>");
  struct Case {
    const char* name;
    TScriptPart part;
    // Whether the command is one that waits; if so, the case begins with the wait flag already
    // set.
    bool waits;
  } cases[] = {
      {"23 a person's speech", {kSpeak, hi, 0, friendRecord}, true},
      {"71 a text at a place", {kShowText, hi, 30, {}, 40}, true},
      {"101 a person's background text", {kPersonBackground, hi, 0, friendRecord}, false},
      {"102 a background text at a place", {kBackground, hi, 5, {}, 6}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    done.setInt(kElemValueInt, 0);
    TRunningAction* running = run({c.part});
    running->setWaitStarted(c.waits);
    TCutsceneSkipRecord record;
    // Executes the action directly in skipping mode instead of through a tick. This one call has
    // to bring the script to its end.
    running->execute(true, &record);
    // Drawn before the checks, so a text started by mistake would get its chance to appear.
    controller->drawTexts();
    EXPECT_TRUE(controller->spoken.empty());
    EXPECT_FALSE(controller->getSpeechText().isRunning());
    EXPECT_TRUE(controller->getBackgroundTexts().empty());
    EXPECT_FALSE(running->isWaitStarted());
    EXPECT_TRUE(walkedOn());
    EXPECT_TRUE(running->isFinished());
    // Comes after the last use of running and clears the finished action before the next case.
    purgeFinishedActions();
  }
}

}  // namespace
