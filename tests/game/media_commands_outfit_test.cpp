// The animation commands on the animations of a person's outfit: the
// person wearing that outfit plays them as its action animation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/media_commands.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/game/script_fixture.h"

namespace {

class MediaCommandsOutfitTest : public SavedGameTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openGame()); }

  // One walk over the parts, in normal or skip mode.
  std::unique_ptr<TRunningAction> run(const std::vector<TScriptPart>& parts, bool skipMode = false) {
    TDataHandle action = game->getAdventure().createObject(table::kActions, TDataHandle(), -1);
    for (const TScriptPart& part : parts) addScriptPart(game->getAdventure(), action, part);
    auto running = std::make_unique<TRunningAction>(action);
    TCutsceneSkipRecord record;
    running->execute(skipMode, &record);
    return running;
  }
  // The hero's action animation by name, "-" for none.
  std::string playing() {
    return hero().isPlayingActionAnimation() ? hero().getCurrentAnimationRecord().getName() : "-";
  }
  bool reversed(const std::string& animation) {
    const TRunningAnimation* running = findRunningAnimation(named(table::kAnimations, animation));
    return running && running->isReverse();
  }
};

TEST_F(MediaCommandsOutfitTest, TheWearerPlaysTheOutfitsAnimationUnlessItPlaysOneAlready) {
  // A part on the Animation or the Person of that name (looked up in each
  // game anew).
  struct Part {
    int command;
    const char* target;
    int number = 0;
  };
  struct Case {
    const char* name;
    std::vector<Part> before;  // run first, in normal mode
    Part part;
    bool skipMode;
    std::string playing;
    bool reverse;
  } cases[] = {
      {"19 plays it through the wearer, who wears another outfit", {}, {19, "Wave"}, false, "Wave", false},
      {"19 with I = 1 plays it backwards", {}, {19, "Wave", 1}, false, "Wave", true},
      {"19 does nothing in skip mode", {}, {19, "Wave", 1}, true, "-", false},
      {"19 while the wearer bows changes nothing", {{19, "Bow"}}, {19, "Wave", 1}, false, "Bow", false},
      {"20 on another animation of the outfit stops nothing", {{19, "Bow"}}, {20, "Wave"}, false, "Bow", false},
      {"20 on the animation played stops it, in skip mode too", {{19, "Bow"}}, {20, "Bow"}, true, "-", false},
      {"21 on the person stops its action animation", {{19, "Wave"}}, {21, "Hero"}, false, "-", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openGame());
    const auto scripted = [&](const Part& part) {
      const TDataHandle person = named(table::kPersons, part.target);
      return TScriptPart(part.command, person.isEmpty() ? named(table::kAnimations, part.target) : person,
                         part.number);
    };
    for (const Part& part : c.before) run({scripted(part)});
    run({scripted(c.part)}, c.skipMode);
    EXPECT_EQ(playing(), c.playing);
    if (c.playing != "-") {
      EXPECT_EQ(reversed(c.playing), c.reverse);
      // Held by the person alone: it is not attached to another element.
      const TRunningAnimation* running = findRunningAnimation(named(table::kAnimations, c.playing));
      ASSERT_NE(running, nullptr);
      EXPECT_EQ(running->getHolders(), std::vector<TElement*>{&hero()});
    }
    // What was stopped is not running any more.
    if (c.part.command != 19 && c.playing == "-") {
      EXPECT_FALSE(isActionAnimationPlaying(scripted(c.part).link));
    }
  }
}

TEST_F(MediaCommandsOutfitTest, WaitsHoldWhileTheWearerPlaysTheOutfitsAnimation) {
  // Three frames of 100 ms, once: 118 plays and waits, 22 only waits.
  for (const int command : {118, 22}) {
    SCOPED_TRACE(command);
    ASSERT_NO_FATAL_FAILURE(openGame());
    const TDataHandle bow = named(table::kAnimations, "Bow");
    if (command == 22) run({{19, bow, 0}});
    startAction([&] {
      TDataHandle action = game->getAdventure().createObject(table::kActions, TDataHandle(), -1);
      addScriptPart(game->getAdventure(), action, {command, bow, 0});
      return action;
    }());
    tickActions();
    EXPECT_EQ(playing(), "Bow");
    int ticks = 0;
    while (!gRunningActions.front()->isFinished() && ticks < 100) {
      advance(20);
      ++ticks;
    }
    EXPECT_FALSE(isActionAnimationPlaying(bow));
    EXPECT_GE(ticks * 20, 300);
    EXPECT_LE(ticks * 20, 400);
  }
}

}  // namespace
