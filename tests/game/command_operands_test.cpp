// Every command of the scripts run with its integer operands at the ends of
// the integers, and at random: I, AI and the ValueInt of a linked Value.  In
// the sanitizer build an overflowing operation stops the test; the frames
// after each part draw what the command started (walks, texts, fades,
// camera moves, shakes) with those operands.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/game/script_fixture.h"
#include "tests/support/log_capture.h"

namespace {

constexpr int kEnds[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
constexpr int kLastCommand = 129;
constexpr int kRandomRuns = 16;

class CommandOperandsTest : public SavedGameTest {
 protected:
  // The objects a part's links name in turn: nothing and one of each kind
  // the commands take.
  std::vector<TDataHandle> links() {
    return {TDataHandle(),
            named(table::kValues, "Gold"),
            named(table::kPersons, "Hero"),
            named(table::kObjects, "Key"),
            named(table::kScreens, "Tower"),
            named(table::kScreens, "Menu"),
            named(table::kTexts, "Hello"),
            named(table::kAnimations, "Wave"),
            named(table::kDialogs, "Chat"),
            named(table::kOutfits, "Apron"),
            named(table::kActions, "Waiting"),
            named(table::kConditions, "DoorOpen")};
  }

  // One part run in its own action, then three drawn frames.
  void runPart(int command, const TDataHandle& link, int number, const TDataHandle& altLink, int altNumber,
               int goldValue) {
    // The linked Value's number is an operand too (69, 70, 104, 111, 116).
    named(table::kValues, "Gold").setInt(kElemValueInt, goldValue);
    TDataHandle action = game->getAdventure().createObject(table::kActions, TDataHandle(), -1);
    addScriptPart(game->getAdventure(), action, {command, link, number, altLink, altNumber});
    startAction(action);
    for (int frame = 0; frame < 3 && game; ++frame) {
      advance(40);
      game->update();
      game->renderFrame();
    }
    // What waits is given up; what it started runs on into the next part.
    resetRunningActionsForTests();
    env.device().clearCalls();
  }
};

TEST_F(CommandOperandsTest, EveryCommandTakesTheEndsOfTheIntegersAndRandomOperands) {
  LogCapture log;  // the commands' complaints about their operands
  std::mt19937 random(4921);
  std::uniform_int_distribution<int> anyInt(INT_MIN, INT_MAX);
  std::uniform_int_distribution<size_t> anyEnd(0, std::size(kEnds) - 1);
  for (int command = -1; command <= kLastCommand + 1; ++command) {
    SCOPED_TRACE("command " + std::to_string(command));
    // A game of its own for each command, as a quit or a load ends the one
    // before.
    ASSERT_NO_FATAL_FAILURE(openGame());
    // The sound commands reach the mixer's volumes and balances.
    ASSERT_NE(game->getSoundManager(), nullptr);
    // Screen changes without a transition: the test's clock stands still
    // while one plays.
    game->getAdventure().getRoot().setInt(kElemGameFadeEffect, 0);
    game->getAdventure().getRoot().setInt(kElemGameFadeDelay, 0);
    const std::vector<TDataHandle> objects = links();
    const TDataHandle gold = named(table::kValues, "Gold");
    const TDataHandle altLinks[] = {TDataHandle(), gold, named(table::kPersons, "Hero"),
                                    named(table::kScreens, "Cellar")};
    size_t run = 0;
    for (const int a : kEnds) {
      for (const int b : kEnds) {
        runPart(command, objects[run % objects.size()], a, altLinks[run % std::size(altLinks)], b,
                run % 2 == 0 ? a : b);
        ++run;
      }
    }
    for (int k = 0; k < kRandomRuns; ++k) {
      // Half of the operands at an end, half anywhere.
      const auto draw = [&] { return random() % 2 == 0 ? kEnds[anyEnd(random)] : anyInt(random); };
      const int number = draw();
      const int altNumber = draw();
      runPart(command, objects[random() % objects.size()], number, altLinks[random() % std::size(altLinks)],
              altNumber, draw());
    }
    resetRunningAnimationsForTests();
  }
}

}  // namespace
