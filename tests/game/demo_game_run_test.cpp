// The demo game played frame by frame in a controller on a recording
// device: its start action sets values and conditions over about two
// seconds and, after the hero's tour, hands the game over to the player;
// its hero walks across the room round the crate; and the player, with the
// mouse, takes the crowbar, pries the door open with it and goes through,
// or ends the game from the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/random.h"
#include "player/files/xml_file.h"
#include "player/game/conditions.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/game/interaction_state.h"
#include "player/game/languages.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/graphics/graphics.h"
#include "player/platform/clock.h"
#include "player/platform/null_window.h"
#include "player/scene/element.h"
#include "player/scene/item.h"
#include "player/scene/person.h"
#include "player/scene/savegame_area.h"
#include "player/scene/screen.h"
#include "player/scene/way_geometry.h"
#include "tests/support/demo_game_copy.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/demo_saves.h"
#include "tools/gamebuilder/game_builder.h"

namespace {

const std::string kDemo = DEMO_GAME_DIR;

uint32_t gNow = 0;
uint32_t testClock() { return gNow; }
// A clock that goes on by itself, for the frames a screen's transition
// draws while the game waits.
uint32_t tickingClock() { return gNow += 5; }

platform::MessageResult ignoreMessages(platform::WindowHandle, uint32_t, platform::WParam, platform::LParam) {
  return 0;
}

bool makeNullWindow(TWindowState& state, void*) {
  state.window = platform::NullWindow::create(
      {ignoreMessages, false}, {"Quillarden Game Player", 0, 0, state.width, state.height, platform::WindowStyle::Popup});
  return state.window != nullptr;
}

class DemoRunTest : public ::testing::Test, private TAdventureDefinitionsRegistered {
 protected:
  void SetUp() override {
    gComposedDirectory.clear();
    setXMLWriteMode(true, true);
    resetRunningActionsForTests();
    resetRandomForTests();
    gNow = 100000;
    platform::setClockSource(testClock);
    resetPauseClockForTests();
    gGraphicsDevice = &device;
    setGameWindowCreator(makeNullWindow);
  }
  void TearDown() override {
    delete game;
    if (state.window) platform::destroyWindow(state.window);
    setGameWindowCreator(nullptr);
    gGraphicsDevice = nullptr;
    resetRunningActionsForTests();
    resetCurrentLanguageForTests();
    platform::setClockSource(nullptr);
    resetPauseClockForTests();
    gComposedDirectory.clear();
  }

  // The demo opened in a windowed controller, on its first screen.
  void enterDemo(const std::string& folder = kDemo) {
    state.fullscreen = 0;
    game = new TGameController();
    ASSERT_TRUE(game->openGame(&state, folder + "demo.qdt", false));
    ASSERT_TRUE(game->initialize(nullptr, ""));
    ASSERT_TRUE(game->playIntro(false));
    game->enterFirstScreen();
  }

  // Frames of 40 ms, each updated and drawn, until done holds; false when
  // it still does not after limit frames.
  bool playUntil(const std::function<bool()>& done, int limit = 500) {
    for (int frame = 0; frame < limit; ++frame) {
      if (done()) return true;
      gNow += 40;
      game->update();
      game->renderFrame();
    }
    return done();
  }

  // The start action run to its end: the camera has moved to the lamp (it
  // stops at the first step that reaches its target) and the player has
  // the game.
  void finishTour() {
    game->runStartAction();
    ASSERT_TRUE(playUntil([] { return gRunningActions.empty(); }));
    scroll = game->getScreen().getScrollPosition();
    ASSERT_GE(scroll.x, 320);
    ASSERT_LT(scroll.x, 320 + 40 * 300 / 1000);
    ASSERT_EQ(scroll.y, 0);
  }

  // The mouse moved to the window point and, unless only moving, clicked
  // with the left button; then one frame.
  void moveTo(const TPoint& at) {
    game->onMouseMove(at.x, at.y);
    gNow += 40;
    game->update();
    game->renderFrame();
  }
  void clickAt(const TPoint& at) {
    game->onMouseMove(at.x, at.y);
    game->onMouseClick(at.x, at.y, 0);
    gNow += 40;
    game->update();
    game->renderFrame();
  }

  // The window point that shows the room's point, after the tour.
  TPoint shown(const TPoint& world) const { return TPoint(world.x - scroll.x, world.y - scroll.y); }

  // The element of the current screen showing the object, when active.
  bool showsActive(const TDataHandle& object) {
    const TElement* element = game->getScreen().findElement(object);
    return element && element->isActive();
  }

  bool heroWalking() { return game->getCurrentPerson()->isWalking(); }

  // The object of the table with that name in the running game.
  TDataHandle named(int tableId, const std::string& name) {
    TDataList objects;
    game->getAdventure().getObjects(tableId, objects, false);
    for (const TDataListEntry& entry : objects.entries()) {
      if (entry.handle.getName() == name) return entry.handle;
    }
    return TDataHandle();
  }

  TRecordingGraphics device;
  TWindowState state;
  TPoint scroll;
  TGameController* game = nullptr;
};

TEST_F(DemoRunTest, StartActionPlaysOverTwoSecondsOfFramesAndHandsTheGameOver) {
  ASSERT_NO_FATAL_FAILURE(enterDemo());
  game->runStartAction();

  const TDataHandle score = named(table::kValues, "Score");
  const TDataHandle rounds = named(table::kValues, "Rounds");
  const TDataHandle checking = named(table::kConditions, "Checking");
  const TDataHandle lit = named(table::kConditions, "Lit");
  const TDataHandle ready = named(table::kConditions, "Ready");
  ASSERT_FALSE(ready.isEmpty());
  // The door stays shut throughout.
  const TDataHandle door = named(table::kObjects, "Door");
  const TDataHandle openDoor = named(table::kObjects, "OpenDoor");

  // The state after each frame of 100 ms; frame 0 is the start action's
  // first tick, before the first frame.
  const struct {
    int score;
    int rounds;
    bool checking;
    bool lit;
    bool quit;
  } frames[] = {
      {10, 0, true, false, false},  // score set, the check on; waits 400 ms
      {10, 0, true, false, false}, {10, 0, true, false, false}, {10, 0, true, false, false},
      {10, 0, true, false, false},  // 400 ms are not yet more than 400
      {15, 1, true, true, false},   // bonus; not ready, so the light goes on; round 1 waits 200 ms
      {15, 1, true, true, false},  {15, 1, true, true, false},
      {15, 2, true, true, false},   // round 2
      {15, 2, true, true, false},  {15, 2, true, true, false},
      {15, 3, true, true, false},   // round 3
      {15, 3, true, true, false},  {15, 3, true, true, false},
      {30, 3, false, true, false},  // no more rounds: the score doubles, the check ends; waits 400 ms
      {30, 3, false, true, false}, {30, 3, false, true, false}, {30, 3, false, true, false},
      {30, 3, false, true, false},
      {30, 3, false, true, false},  // the lines; the hero's walk and the camera's move follow
  };
  int frame = 0;
  for (const auto& expected : frames) {
    if (frame > 0) {
      gNow += 100;
      game->update();
      game->renderFrame();
    }
    EXPECT_EQ(score.getInt(kElemValueInt), expected.score) << "frame " << frame;
    EXPECT_EQ(rounds.getInt(kElemValueInt), expected.rounds) << "frame " << frame;
    EXPECT_EQ(evaluateCondition(checking), expected.checking) << "frame " << frame;
    EXPECT_EQ(evaluateCondition(lit), expected.lit) << "frame " << frame;
    EXPECT_EQ(evaluateCondition(ready), expected.checking && expected.lit) << "frame " << frame;
    EXPECT_TRUE(showsActive(door)) << "frame " << frame;
    EXPECT_FALSE(showsActive(openDoor)) << "frame " << frame;
    EXPECT_EQ(game->isQuitRequested(), expected.quit) << "frame " << frame;
    EXPECT_EQ(gRunningActions.size(), 1u) << "frame " << frame;
    ++frame;
  }
  // Then, after the hero's lines (seven and a half seconds), a walk of a
  // few seconds at the most and a last look, the start action ends and the
  // game goes on; the values stay.
  while (!gRunningActions.empty() && frame < 200) {
    gNow += 100;
    game->update();
    game->renderFrame();
    ++frame;
  }
  EXPECT_TRUE(gRunningActions.empty());
  EXPECT_GE(frame, 110);
  for (int more = 0; more < 50; ++more, ++frame) {
    gNow += 100;
    game->update();
    game->renderFrame();
  }
  EXPECT_FALSE(game->isQuitRequested());
  EXPECT_EQ(score.getInt(kElemValueInt), 30);
  EXPECT_EQ(rounds.getInt(kElemValueInt), 3);
  // Every frame was drawn (entering the first screen begins one more,
  // which the first frame begins again).
  EXPECT_GE(device.countOf("endScene"), frame - 1);
}

// The edges of the screen's border polygon number `polygon` (from 0).
std::vector<std::pair<TPoint, TPoint>> borderEdges(const TDataHandle& screen, int polygon) {
  std::vector<TPoint> points;
  screen.getPointList(kElemScreenBorderPoints, points);
  std::vector<std::vector<TPoint>> polygons(1);
  for (const TPoint& point : points) {
    if (point.x == -10000) {
      polygons.emplace_back();
    } else {
      polygons.back().push_back(point);
    }
  }
  std::vector<std::pair<TPoint, TPoint>> edges;
  const std::vector<TPoint>& ring = polygons.at(static_cast<size_t>(polygon));
  for (size_t i = 0; i < ring.size(); ++i) edges.emplace_back(ring[i], ring[(i + 1) % ring.size()]);
  return edges;
}

bool crosses(const std::vector<std::pair<TPoint, TPoint>>& edges, const TPoint& a, const TPoint& b) {
  for (const auto& [c, d] : edges) {
    if (segmentsIntersect(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y)) return true;
  }
  return false;
}

TEST_F(DemoRunTest, HeroWalksAcrossTheRoomRoundTheCrate) {
  ASSERT_NO_FATAL_FAILURE(enterDemo());
  TPerson* hero = game->getCurrentPerson();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->getRecord().getName(), "Hero");
  EXPECT_EQ(hero->getScreen(), named(table::kScreens, "Room"));
  EXPECT_EQ(hero->getPosition(), TPoint(100, 400));
  EXPECT_EQ(hero->getDirection(), 270);
  EXPECT_EQ(hero->getScale(), 100);

  // Straight across, the crate is in the way.
  const TPoint destination(540, 400);
  const auto crate = borderEdges(hero->getScreen(), 1);
  ASSERT_TRUE(crosses(crate, hero->getPosition(), destination));
  hero->walkTo(destination.x, destination.y, true);
  ASSERT_TRUE(hero->isWalking());

  // The way goes in front of the crate, the shorter side, and ends with a
  // straight walk from the last way point that sees the destination.
  const TWaySystem& ways = hero->getWaySystem();
  std::vector<TPoint> legs;
  for (const TDataHandle& point : ways.getWay()) legs.push_back(point.getPoint(kElemPointPosition));
  ASSERT_FALSE(ways.endsAtPoint());
  legs.push_back(ways.getDirectDestination());
  EXPECT_EQ(legs, (std::vector<TPoint>{{100, 400}, {150, 460}, {490, 460}, {540, 400}}));
  for (size_t i = 1; i < legs.size(); ++i) EXPECT_FALSE(crosses(crate, legs[i - 1], legs[i])) << "leg " << i;

  // Frame by frame along the legs: down to the front, right along the
  // crate, back up to the destination, larger in front.
  const int angles[] = {270, 0, 90};
  size_t leg = 1;
  int frames = 0;
  int largest = 0;
  while (hero->isWalking() && frames < 100) {
    const TPoint before = hero->getPosition();
    gNow += 40;
    game->update();
    game->renderFrame();
    ++frames;
    const TPoint now = hero->getPosition();
    ASSERT_FALSE(crosses(crate, before, now)) << "frame " << frames;
    if (!hero->isWalking()) break;
    // On the segment of its leg, within a pixel of truncation; a leg ends
    // on its way point, and the next frame turns to the next leg.
    const TPoint& from = legs[leg - 1];
    const TPoint& to = legs[leg];
    const long cross = static_cast<long>(to.x - from.x) * (now.y - from.y) -
                       static_cast<long>(to.y - from.y) * (now.x - from.x);
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    EXPECT_LE(std::abs(cross) / length, 1.5) << "frame " << frames << " at " << now.x << "," << now.y;
    EXPECT_EQ(hero->getDirection(), angles[leg - 1]) << "frame " << frames;
    EXPECT_EQ(hero->getScale(), ways.getScaleAt(now)) << "frame " << frames;
    largest = std::max(largest, hero->getScale());
    if (now == to && leg + 1 < legs.size()) ++leg;
  }
  // About 500 pixels at 350 a second, and every leg walked.
  EXPECT_EQ(leg, legs.size() - 1);
  EXPECT_GT(frames, 30);
  EXPECT_LT(frames, 45);
  EXPECT_FALSE(hero->isWalking());
  EXPECT_EQ(hero->getPosition(), destination);
  EXPECT_EQ(hero->getDirection(), 90);
  EXPECT_EQ(hero->getFrameIndex(), -1);
  EXPECT_EQ(hero->getScale(), 100);
  EXPECT_EQ(largest, 115);
}

// The crate is drawn by its foot line: the hero standing behind it is drawn
// first and the crate over it, hiding its body; standing before it, the
// hero is drawn over the crate.
TEST_F(DemoRunTest, TheCrateHidesTheHeroBehindItAndNotBeforeIt) {
  ASSERT_NO_FATAL_FAILURE(enterDemo());
  TPerson* hero = game->getCurrentPerson();
  ASSERT_NE(hero, nullptr);
  // The crate's picture: the lid from (276, 286), the face down to its foot
  // line 410, from x 270 to 376.
  const TRect crate(270, 286, 376, 410);
  const struct {
    const char* where;
    TPoint feet;
    bool hidden;
  } places[] = {{"behind", TPoint(320, 345), true}, {"before", TPoint(320, 455), false},
                {"behind, to the right", TPoint(360, 340), true}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    hero->walkTo(place.feet.x, place.feet.y, true);
    ASSERT_TRUE(playUntil([&] { return !heroWalking(); }, 200));
    ASSERT_EQ(hero->getPosition(), place.feet);
    device.clearCalls();
    game->renderFrame();
    const TPoint scrolled = game->getScreen().getScrollPosition();
    const TRect crateShown(crate.left - scrolled.x, crate.top - scrolled.y, crate.right - scrolled.x,
                           crate.bottom - scrolled.y);
    const TPoint feetShown(place.feet.x - scrolled.x, place.feet.y - scrolled.y);
    int crateAt = -1;
    int heroAt = -1;
    const std::vector<TRecordedCall> calls = device.callsNamed("drawSprite");
    for (size_t i = 0; i < calls.size(); ++i) {
      const TRect& to = calls[i].destination;
      if (to == crateShown) crateAt = static_cast<int>(i);
      // The hero's picture stands on its feet.
      if (to.left <= feetShown.x && to.right >= feetShown.x && std::abs(to.bottom - feetShown.y) <= 3 &&
          to.bottom - to.top > 50) {
        heroAt = static_cast<int>(i);
      }
    }
    ASSERT_GE(crateAt, 0) << "no crate drawn at its place";
    ASSERT_GE(heroAt, 0) << "no hero drawn";
    // The two overlap, so the later one shows.
    const TRect& heroShown = calls[static_cast<size_t>(heroAt)].destination;
    EXPECT_TRUE(heroShown.left <= crateShown.right && heroShown.right >= crateShown.left &&
                heroShown.top <= crateShown.bottom && heroShown.bottom >= crateShown.top);
    EXPECT_EQ(heroAt < crateAt, place.hidden) << "hero drawn " << heroAt << ", crate " << crateAt;
  }
}

TEST_F(DemoRunTest, TheCrowbarTakenFromTheFloorPriesTheDoorOpenToTheHall) {
  ASSERT_NO_FATAL_FAILURE(enterDemo());
  ASSERT_NO_FATAL_FAILURE(finishTour());
  TPerson* hero = game->getCurrentPerson();
  TCursorManager& cursor = *game->getCursorLayer();
  TInteractionState& interaction = game->getInteraction();
  const TDataHandle look = named(table::kButtons, "Look");
  const TDataHandle door = named(table::kObjects, "Door");
  const TDataHandle openDoor = named(table::kObjects, "OpenDoor");
  const TDataHandle crowbar = named(table::kObjects, "Crowbar");
  const TDataHandle crowbarItem = named(table::kObjects, "CrowbarItem");
  const TDataHandle doorOpen = named(table::kConditions, "DoorOpen");
  ASSERT_FALSE(crowbarItem.isEmpty());
  const TPoint useButton(86, 30);
  const TPoint fourthSlot(348, 30);
  const TPoint onTheDoor = shown(TPoint(560, 280));

  // Each command shows its own cursor, pale over the floor and bright over
  // what it can be used on.
  const int lookCursor = named(table::kCursors, "LookCursor").getKey().objectId;
  const int useCursor = named(table::kCursors, "UseCursor").getKey().objectId;
  moveTo(shown(TPoint(760, 360)));
  EXPECT_EQ(cursor.getCurrentCursorKey(), lookCursor);
  EXPECT_FALSE(cursor.isCurrentActive());
  moveTo(onTheDoor);
  EXPECT_EQ(cursor.getCurrentCursorKey(), lookCursor);
  EXPECT_TRUE(cursor.isCurrentActive());

  // A click on the floor walks the hero there.
  clickAt(shown(TPoint(760, 360)));
  EXPECT_TRUE(heroWalking());
  ASSERT_TRUE(playUntil([&] { return !heroWalking(); }));
  EXPECT_EQ(hero->getPosition(), TPoint(760, 360));

  // Used, the crowbar is walked to and taken, and the floor no longer
  // shows it.
  const TPoint onTheCrowbar = shown(TPoint(720, 445));
  clickAt(useButton);
  EXPECT_EQ(cursor.getCurrentCursorKey(), useCursor);
  clickAt(onTheCrowbar);
  ASSERT_TRUE(playUntil([&] { return !heroWalking() && !showsActive(crowbar); }));
  EXPECT_EQ(hero->getPosition(), crowbar.getPoint(kElemObjectPosition));
  ASSERT_EQ(hero->getItems().size(), 4u);
  EXPECT_EQ(hero->getItems().back()->getRecord(), crowbarItem);
  // The command done, the standard command is back.
  EXPECT_EQ(hero->getInterfaceBag().getActiveCommand(), look);

  // Clicked with the standard command, the closed door leads nowhere.
  clickAt(onTheDoor);
  ASSERT_TRUE(playUntil([&] { return !heroWalking(); }));
  EXPECT_EQ(game->getScreen().getRecord(), named(table::kScreens, "Room"));
  EXPECT_FALSE(evaluateCondition(doorOpen));

  // The crowbar chosen in the bag and used with the door opens it.
  clickAt(useButton);
  clickAt(fourthSlot);
  EXPECT_EQ(interaction.getCurrent().item, crowbarItem);
  moveTo(onTheDoor);
  EXPECT_EQ(interaction.getActionText(), "Use Crowbar with Door");
  clickAt(onTheDoor);
  ASSERT_TRUE(playUntil([&] { return evaluateCondition(doorOpen) && !heroWalking(); }));
  EXPECT_EQ(hero->getPosition(), door.getPoint(kElemObjectPosition));
  EXPECT_TRUE(showsActive(openDoor));
  EXPECT_FALSE(showsActive(door));

  // Through the open door to the hall, with the game's transition; the
  // hero comes along and stands at the hall's door, facing into the hall.
  platform::setClockSource(tickingClock);
  clickAt(onTheDoor);
  const TDataHandle hall = named(table::kScreens, "Hall");
  ASSERT_TRUE(playUntil([&] { return game->getScreen().getRecord() == hall; }));
  EXPECT_EQ(hero->getScreen(), hall);
  EXPECT_EQ(hero->getPosition(), named(table::kObjects, "HallDoor").getPoint(kElemObjectPosition));
  EXPECT_EQ(hero->getDirection(), 0);
  EXPECT_EQ(game->getCurrentPerson(), hero);
}

TEST_F(DemoRunTest, TheTourHidesTheCursorAndItsLineAndOverTheBagsTheLineNamesTheCommandAlone) {
  ASSERT_NO_FATAL_FAILURE(enterDemo());
  TCursorManager& cursor = *game->getCursorLayer();
  TInteractionState& interaction = game->getInteraction();
  // While the tour plays, neither the cursor nor the line beside it shows,
  // wherever the mouse is (before it first moves, in the window's corner).
  game->runStartAction();
  ASSERT_TRUE(playUntil([&] { return !cursor.isVisible(); }, 2));
  ASSERT_TRUE(playUntil([&] { return heroWalking(); }));
  EXPECT_FALSE(cursor.isVisible());
  ASSERT_TRUE(playUntil([] { return gRunningActions.empty(); }));
  EXPECT_TRUE(cursor.isVisible());
  scroll = game->getScreen().getScrollPosition();

  // The line names the command in use and then what is under the mouse;
  // a button of the bags has no name of its own, so over the Use button
  // it names the Look command alone.
  const TPoint useButton(86, 30);
  moveTo(useButton);
  EXPECT_EQ(game->getActionText(), "Look ");
  clickAt(useButton);
  moveTo(useButton);
  EXPECT_EQ(game->getActionText(), "Use ");
  moveTo(shown(TPoint(560, 280)));
  EXPECT_EQ(interaction.getActionText(), "Use Door");
  moveTo(TPoint(610, 25));
  EXPECT_EQ(interaction.getActionText(), "Use Menu");
}

TEST_F(DemoRunTest, TheMenuButtonStaysInTheWindowsCornerAndTheMenuEndsTheGame) {
  ASSERT_NO_FATAL_FAILURE(enterDemo());
  ASSERT_NO_FATAL_FAILURE(finishTour());
  // In the window's corner whatever the camera shows.
  clickAt(TPoint(610, 25));
  ASSERT_TRUE(playUntil([&] { return game->getScreen().getRecord() == named(table::kScreens, "Menu"); }));
  EXPECT_FALSE(game->isQuitRequested());
  clickAt(TPoint(320, 360));
  EXPECT_TRUE(playUntil([&] { return game->isQuitRequested(); }, 10));
}

// Each area of the menu lights its frame when chosen and puts the others
// out, so the frame always shows the area that Save and Load use; the menu
// opened again has none chosen and shows none lit.
TEST_F(DemoRunTest, TheChosenSavegameAreaAloneShowsItsFrameLitAndTheMenuOpensWithNone) {
  ASSERT_NO_FATAL_FAILURE(enterDemo());
  ASSERT_NO_FATAL_FAILURE(finishTour());
  const TDataHandle menu = named(table::kScreens, "Menu");
  const TDataHandle lit[] = {named(table::kObjects, "SaveArea1Lit"), named(table::kObjects, "SaveArea2Lit"),
                             named(table::kObjects, "SaveArea3Lit")};
  for (const TDataHandle& frame : lit) ASSERT_FALSE(frame.isEmpty()) << "no lit frame";
  const auto litFrames = [&] {
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
      if (showsActive(lit[i])) shown.push_back(i);
    }
    return shown;
  };
  const auto openMenu = [&] {
    clickAt(TPoint(610, 25));
    ASSERT_TRUE(playUntil([&] { return game->getScreen().getRecord() == menu; }));
  };
  ASSERT_NO_FATAL_FAILURE(openMenu());
  EXPECT_EQ(litFrames(), std::vector<int>{});
  // The areas' middles, in an order that goes back and forth.
  const TPoint areas[] = {TPoint(140, 140), TPoint(320, 140), TPoint(500, 140)};
  for (int area : {1, 0, 2, 2, 1}) {
    SCOPED_TRACE(area);
    clickAt(areas[area]);
    ASSERT_TRUE(playUntil([&] { return gRunningActions.empty(); }, 10));
    EXPECT_EQ(game->getScreen().getSelectedArea(), area);
    EXPECT_EQ(litFrames(), std::vector<int>{area});
  }
  // A click beside the areas changes neither the choice nor the light.
  clickAt(TPoint(230, 140));
  ASSERT_TRUE(playUntil([&] { return gRunningActions.empty(); }, 10));
  EXPECT_EQ(game->getScreen().getSelectedArea(), 1);
  EXPECT_EQ(litFrames(), std::vector<int>{1});
  // Back in the room and on the menu again: nothing is chosen, nothing lit.
  clickAt(TPoint(320, 420));
  ASSERT_TRUE(playUntil([&] { return game->getScreen().getRecord() == named(table::kScreens, "Room"); }));
  ASSERT_NO_FATAL_FAILURE(openMenu());
  EXPECT_EQ(game->getScreen().getSelectedArea(), -1);
  EXPECT_EQ(litFrames(), std::vector<int>{});
}

// A save's caption, in the menu's caption font, is drawn centred under the
// thumbnail of the area it was saved into, inside the area's width: the caption is measured
// with the font it is drawn in, though the speech font is the current one
// when the areas are filled.
TEST_F(DemoRunTest, ASavesCaptionIsDrawnCentredUnderItsThumbnail) {
  TempFolder copy;
  TempFolder temp;
  copyDemoGame(copy.path());
  setTempPath(temp.path());
  ASSERT_NO_FATAL_FAILURE(enterDemo(copy.path()));
  ASSERT_NO_FATAL_FAILURE(finishTour());
  const TDataHandle menu = named(table::kScreens, "Menu");
  const std::vector<TRect>& areas = demoSavegameAreas();
  const TPoint middles[] = {TPoint(140, 140), TPoint(320, 140), TPoint(500, 140)};
  ASSERT_EQ(areas.size(), std::size(middles));
  clickAt(TPoint(610, 25));
  ASSERT_TRUE(playUntil([&] { return game->getScreen().getRecord() == menu; }));
  // Out of order: each save goes into the frame chosen, and the choice
  // stays there.
  for (const size_t k : {2u, 0u, 1u}) {
    ASSERT_TRUE(areas[k].contains(middles[k]));
    clickAt(middles[k]);
    ASSERT_TRUE(playUntil([] { return gRunningActions.empty(); }, 10));
    ASSERT_TRUE(game->saveGame(-1));
    EXPECT_EQ(game->getScreen().getSelectedArea(), static_cast<int>(k));
    EXPECT_TRUE(game->getScreen().getSavegameAreas().at(k)->exists()) << "frame " << k;
  }
  device.clearCalls();
  game->renderFrame();
  // The captions' letters: what is drawn into the strip under the areas'
  // bottom row, from left to right; a gap wider than a few spaces starts
  // the next area's caption.
  std::vector<TRect> letters;
  for (const TRecordedCall& call : device.callsNamed("drawSprite")) {
    const TRect& to = call.destination;
    if (to.top >= areas.front().bottom && to.top < areas.front().bottom + kDemoCaptionStrip) letters.push_back(to);
  }
  std::sort(letters.begin(), letters.end(), [](const TRect& a, const TRect& b) { return a.left < b.left; });
  struct Extent {
    int left, right, letters;
  };
  std::vector<Extent> captions;
  for (const TRect& letter : letters) {
    if (captions.empty() || letter.left > captions.back().right + 12) {
      captions.push_back({letter.left, letter.right, 0});
    }
    captions.back().right = std::max(captions.back().right, letter.right);
    ++captions.back().letters;
  }
  ASSERT_EQ(captions.size(), areas.size());
  for (size_t k = 0; k < areas.size(); ++k) {
    SCOPED_TRACE("area " + std::to_string(k));
    const TRect& area = areas[k];
    const Extent& caption = captions[k];
    ASSERT_GT(caption.letters, 5);
    EXPECT_GE(caption.left, area.left);
    EXPECT_LE(caption.right, area.right);
    EXPECT_NEAR((caption.left + caption.right) / 2.0, (area.left + area.right) / 2.0, 3.0)
        << caption.left << " to " << caption.right;
  }
  setTempPath("c:/");
}

}  // namespace
