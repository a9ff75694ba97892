// A scroll target the scene's scrollable area keeps the camera from: the
// camera stops at the area's edge and the target is dropped there, so that
// edge scrolling and following come back, whichever end and axis, whether
// the area was narrowed before or after the target was set, and after a
// save that held the target pending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/scene/screen.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/game/script_fixture.h"
#include "tests/support/log_capture.h"

namespace {

constexpr int kScrollColumns = 126;
constexpr int kScrollRows = 127;
constexpr int kScrollToPoint = 49;
constexpr int kSaveBookmark = 64;
constexpr int kBookmark = 7;

class ScrollTargetLimitsTest : public SavedGameTest {
 protected:
  // The game on the Tower (1280 x 960 behind a 640 x 480 window), the
  // camera at 0.3 pixels per millisecond, the mouse away from the edges.
  void openTower() {
    ASSERT_NO_FATAL_FAILURE(openGame());
    state->mouseX = 320;
    state->mouseY = 240;
    game->getScreen().changeScreen(named(table::kScreens, "Tower"), false, false, true);
    ASSERT_EQ(game->getScreen().getRecord().getName(), "Tower");
    game->restartFrameClocks(0.3f);
  }
  // The parts run as one action in the next tick.
  void run(const std::vector<TScriptPart>& parts) {
    TDataHandle action = game->getAdventure().createObject(table::kActions, TDataHandle(), -1);
    for (const TScriptPart& part : parts) addScriptPart(game->getAdventure(), action, part);
    startAction(action);
    tickActions();
    purgeFinishedActions();
  }
  // Frames of 50 ms until the target is no longer pending; the frames it
  // took, or -1 after 20 s.
  int framesUntilSettled() {
    for (int frame = 1; frame <= 400; ++frame) {
      advance(50);
      game->update();
      if (!game->isScrollTargetPending()) return frame;
    }
    return -1;
  }
  TPoint scroll() const { return game->getScreen().getScrollPosition(); }
};

TEST_F(ScrollTargetLimitsTest, ATargetPastTheScrollableAreaStopsAtItsEdgeAndIsDropped) {
  const struct Case {
    const char* name;
    TPoint from;  // the camera before the parts run
    std::vector<TScriptPart> parts;
    TPoint rest;
  } cases[] = {
      {"columns 0-900, target right of them", {0, 0},
       {{kScrollColumns, {}, 0, {}, 900}, {kScrollToPoint, {}, 800, {}, 0}}, {260, 0}},
      {"the columns narrowed after the target was set", {0, 0},
       {{kScrollToPoint, {}, 800, {}, 0}, {kScrollColumns, {}, 0, {}, 900}}, {260, 0}},
      {"columns 400-1280, target left of them", {600, 0},
       {{kScrollColumns, {}, 400, {}, 1280}, {kScrollToPoint, {}, 100, {}, 0}}, {400, 0}},
      {"rows 0-700, target below them", {0, 0},
       {{kScrollRows, {}, 0, {}, 700}, {kScrollToPoint, {}, 0, {}, 600}}, {0, 220}},
      {"rows 200-960, target above them", {0, 400},
       {{kScrollRows, {}, 200, {}, 960}, {kScrollToPoint, {}, 0, {}, 0}}, {0, 200}},
      {"both axes, each past its far end", {0, 0},
       {{kScrollColumns, {}, 0, {}, 900}, {kScrollRows, {}, 0, {}, 700}, {kScrollToPoint, {}, 1000, {}, 900}},
       {260, 220}},
      {"one axis reachable, the other past its near end", {600, 400},
       {{kScrollRows, {}, 300, {}, 960}, {kScrollToPoint, {}, 150, {}, 0}}, {150, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openTower());
    game->getScreen().setScrollX(static_cast<float>(c.from.x));
    game->getScreen().setScrollY(static_cast<float>(c.from.y));
    run(c.parts);
    ASSERT_TRUE(game->isScrollTargetPending());
    EXPECT_FALSE(game->getScreen().isScrollEnabled());
    EXPECT_GT(framesUntilSettled(), 0);
    EXPECT_EQ(scroll(), c.rest);
    // The screen scrolls at its edges again, and the camera stays.
    EXPECT_TRUE(game->getScreen().isScrollEnabled());
    advance(50);
    game->update();
    EXPECT_EQ(scroll(), c.rest);
  }
}

TEST_F(ScrollTargetLimitsTest, AnUnreachableTargetSavedPendingIsDroppedAfterTheLoad) {
  ASSERT_NO_FATAL_FAILURE(openTower());
  LogCapture log;
  run({{kScrollColumns, {}, 0, {}, 900}, {kScrollToPoint, {}, 800, {}, 0}, {kSaveBookmark, {}, kBookmark}});
  ASSERT_TRUE(game->isScrollTargetPending());
  ASSERT_NO_FATAL_FAILURE(openGame());
  state->mouseX = 320;
  state->mouseY = 240;
  ASSERT_TRUE(game->loadGame(kBookmark)) << log.all();
  ASSERT_EQ(game->getScreen().getRecord().getName(), "Tower");
  ASSERT_TRUE(game->isScrollTargetPending());
  EXPECT_EQ(game->getScrollTarget(), TPoint(800, 0));
  game->restartFrameClocks(0.3f);
  EXPECT_GT(framesUntilSettled(), 0);
  EXPECT_EQ(scroll(), TPoint(260, 0));
  EXPECT_TRUE(game->getScreen().isScrollEnabled());
}

}  // namespace
