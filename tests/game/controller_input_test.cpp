// The controller's mouse and key handlers: the game's click modes, right
// clicks while an item is dragged, floor clicks, leaving a bag, the
// conversation and the key table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/table_ids.h"
#include "player/scene/bag.h"
#include "player/scene/savegame_area.h"
#include "player/scene/screen.h"
#include "tests/game/controller_fixture.h"

namespace {

using Names = std::vector<std::string>;

// Gives the game one action for each of its mouse settings, each with its own name, so that a test
// can tell from runningActions which setting took effect. Whether the normal click happened as
// well is read from current().kind.
class InputTest : public ControllerTest {
 protected:
  InputTest() {
    action(root(), kElemGameLeftClickAction, "Left", 0);
    action(root(), kElemGameRightClickAction, "Right", 0);
    action(root(), kElemGameLeftDblClickAction, "Double", 0);
    action(root(), kElemGameLeftHoldAction, "Hold", 0);
    action(root(), kElemGameLeftHoldingAction, "Holding", 0);
    // The key belongs to the hall, not to the room on show, so it is there to be dragged without
    // lying on the floor the tests click on.
    key = object(hall, "Key", 0, TRect(0, 0, 9, 9));
  }
  TInteraction& current() { return controller->getInteraction().getCurrent(); }
  // The click after a fresh interaction; the actions it started.
  Names click(int kind, const TPoint& at = TPoint(400, 320)) {
    // What an earlier case left behind goes first: its actions would appear in the result, and its
    // walk would keep isWalking true whatever this click does. The move precedes the click, as
    // with a real mouse, and an action started by the move, such as a bag's leave action, is in
    // the result too.
    finishActions();
    controller->getInteraction().update();
    hero->finishWalk();
    controller->onMouseMove(at.x, at.y);
    controller->onMouseClick(at.x, at.y, kind);
    return runningActions();
  }
  // A bag of 600 x 60 and the action started when the mouse leaves it.
  TDataHandle topBag(const std::string& name) {
    const TDataHandle bag = pictureBag(name, 600, 60);
    action(bag, kElemBagLeaveAction, "Leave" + name, 0);
    return bag;
  }

  TDataHandle key;
};

TEST_F(InputTest, EachClickModeStartsTheGamesActionInsteadOfOrBeforeTheNormalClick) {
  // The kinds are 0 for a left click, 1 for a right click, 3 for a double click and 4 for a long
  // press. Mode 3 runs the action instead of the click and mode 4 runs it before the click, except
  // that the left click treats 3 like 0. So a right click in mode 3 starts "Right" and leaves the
  // kind at none, while in mode 4 it starts "Right" and still fires.
  const struct {
    int field, mode, kind;
    Names started;
    TInteractionKind fired;  // kInteractionNone: the normal click did not happen
  } cases[] = {
      {kElemGameLeftMouseClick, 4, 0, {"Left"}, kInteractionLeftClick},
      {kElemGameLeftMouseClick, 3, 0, {}, kInteractionLeftClick},  // like 0
      {kElemGameLeftMouseClick, 0, 0, {}, kInteractionLeftClick},
      {kElemGameLeftMouseDblClick, 3, 3, {"Double"}, kInteractionNone},
      {kElemGameLeftMouseDblClick, 4, 3, {"Double"}, kInteractionDoubleClick},
      {kElemGameLeftMouseDblClick, 0, 3, {}, kInteractionDoubleClick},
      {kElemGameLeftMouseHold, 3, 4, {"Hold"}, kInteractionNone},
      {kElemGameLeftMouseHold, 4, 4, {"Hold"}, kInteractionLongPress},
      {kElemGameLeftMouseHold, 1, 4, {}, kInteractionLongPress},
      {kElemGameRightMouseClick, 3, 1, {"Right"}, kInteractionNone},
      {kElemGameRightMouseClick, 4, 1, {"Right"}, kInteractionRightClick},
      {kElemGameRightMouseClick, 0, 1, {}, kInteractionRightClick},
      // Choosing commands needs an interface bag: without one the click is
      // a normal one.
      {kElemGameRightMouseClick, 1, 1, {}, kInteractionRightClick},
      {kElemGameRightMouseClick, 2, 1, {}, kInteractionRightClick},
  };
  for (const auto& c : cases) {
    root().setInt(c.field, c.mode);
    EXPECT_EQ(click(c.kind), c.started) << "field " << c.field << " mode " << c.mode;
    EXPECT_EQ(current().kind, c.fired) << "field " << c.field << " mode " << c.mode;
    root().setInt(c.field, 0);
  }
  // The mode that runs the action instead stops the click even when the
  // game names no action.
  root().getLink(kElemGameLeftHoldAction).deleteObject();
  ASSERT_TRUE(root().getLink(kElemGameLeftHoldAction).isEmpty());
  root().setInt(kElemGameLeftMouseHold, 3);
  EXPECT_EQ(click(4), Names{});
  // The empty list alone would also fit a normal click, as in the mode 1 row above; the kind is
  // what shows that the click was stopped.
  EXPECT_EQ(current().kind, kInteractionNone);
}

TEST_F(InputTest, ARightClickWhileAnItemIsDraggedDropsItAndDoesNothingElse) {
  // In this mode a right click would start "Right", so the empty list below shows that dropping
  // the item used the click up.
  root().setInt(kElemGameRightMouseClick, 3);
  controller->getInteraction().setItem(key, true);
  ASSERT_TRUE(controller->getCursorLayer()->hasDraggedItem());
  // The handlers are called directly because click() updates the interaction first, and here the
  // item just set has to be what the click meets.
  controller->onMouseMove(400, 320);
  controller->onMouseClick(400, 320, 1);
  EXPECT_TRUE(current().item.isEmpty());
  EXPECT_FALSE(current().itemPicked);
  EXPECT_FALSE(controller->getCursorLayer()->hasDraggedItem());
  EXPECT_EQ(runningActions(), Names{});
  EXPECT_FALSE(hero->isWalking());
  EXPECT_EQ(current().kind, kInteractionNone);
  // The next right click is the game's again.
  EXPECT_EQ(click(1), Names{"Right"});
}

TEST_F(InputTest, ARightClickChoosesTheInterfaceBagsStandardCommand) {
  const TDataHandle bag = topBag("Interface");
  const TDataHandle look = create(table::kButtons, bag, kElemBagButtons, "Look");
  look.setInt(kElemButtonAction, 3);  // a command
  bag.setLink(kElemBagStandardCommand, look);
  hero->setInterface(bag);
  hero->updateBagConditions();
  // Clears the active command, so that finding Look active afterwards is the work of the click and
  // not of setting up the bag.
  controller->getInterfaceBag()->selectCommand(TDataHandle());
  root().setInt(kElemGameRightMouseClick, 1);
  EXPECT_EQ(click(1), Names{});
  EXPECT_TRUE(controller->getInterfaceBag()->getActiveCommand() == look);
  EXPECT_EQ(current().kind, kInteractionNone);
}

TEST_F(InputTest, AClickOnTheFloorWalksTheCurrentPersonToTheWorldPointUnderTheMouse) {
  // With the view scrolled by 100, the mouse at (400, 320) points at (400 + 100, 320) = (500, 320)
  // in the world, which is where finishWalk must put the hero.
  controller->getScreen().setScrollX(100);
  EXPECT_EQ(click(0, TPoint(400, 320)), Names{});
  EXPECT_TRUE(hero->isWalking());
  hero->finishWalk();
  EXPECT_EQ(hero->getPosition(), TPoint(500, 320));
  EXPECT_EQ(current().kind, kInteractionLeftClick);

  // Not when the person is on another screen, nor with the cursor hidden.
  controller->getScreen().setRecord(hall);
  click(0, TPoint(200, 100));
  EXPECT_FALSE(hero->isWalking());
  // Back in the hero's own room, the hidden cursor is the only thing left that can stop the walk.
  controller->getScreen().setRecord(room);
  controller->hideCursor();
  // Mode 4 would start "Left" and then walk, so this one click shows that a hidden cursor holds
  // back both.
  root().setInt(kElemGameLeftMouseClick, 4);
  EXPECT_EQ(click(0, TPoint(200, 100)), Names{});
  EXPECT_FALSE(hero->isWalking());
  EXPECT_EQ(hero->getPosition(), TPoint(500, 320));
}

TEST_F(InputTest, OnAMenuScreenEveryClickButARightOneSelectsTheSavegameAreaUnderTheMouse) {
  setListedSavegameSlotsForTests({3, 8});
  const TDataHandle menu = screen("Menu", "", 640, 480);
  menu.setBool(kElemScreenMenu, true);
  // The right and bottom edges belong to a rectangle: (109, 119) is the last point of the second
  // one, so it selects index 1. An index of -1 means that no area is selected.
  menu.setRectList(kElemScreenSavegameAreas, {TRect(10, 10, 109, 59), TRect(10, 70, 109, 119)});
  const struct {
    int kind;
    int selected;
  } cases[] = {{0, 1}, {3, 1}, {4, 1}, {1, -1}};
  for (const auto& c : cases) {
    // Each case enters the menu afresh and checks that nothing is selected; otherwise the right
    // click, which expects -1, would see the choice of the case before it.
    controller->getScreen().changeScreen(menu, false, false, false);
    ASSERT_TRUE(controller->getScreen().isMenu());
    ASSERT_EQ(controller->getScreen().getSelectedArea(), -1);
    click(c.kind, TPoint(109, 119));  // the second rectangle's corner
    EXPECT_EQ(controller->getScreen().getSelectedArea(), c.selected) << "kind " << c.kind;
    controller->getScreen().changeScreen(room, false, false, false);
  }
}

TEST_F(InputTest, AClickOnABagDoesNotWalk) {
  hero->setInterface(topBag("Interface"));
  hero->updateBagConditions();
  controller->getInterfaceBag()->setRect(0, 0, 600, 60);
  click(0, TPoint(300, 30));
  // Shows that the click really met the bag; without this check, a hero standing still could have
  // some other cause.
  EXPECT_FALSE(controller->getBagUnderMouse().isEmpty());
  EXPECT_FALSE(hero->isWalking());
}

TEST_F(InputTest, LeavingABagForTheScreenStartsItsLeaveActionOnce) {
  hero->setInterface(topBag("Interface"));
  hero->setInventory(topBag("Inventory"));
  hero->updateBagConditions();
  controller->getInterfaceBag()->setRect(0, 0, 600, 60);
  controller->getInventoryBag()->setRect(0, 420, 600, 60);
  // The rows are one path of the mouse, so their order matters: each starts where the one before
  // ended. The bags cover y 0 to 59 and 420 to 479, which leaves y 200 on the screen. Going from y
  // 450 straight to y 30 leaves the inventory for the other bag, and that starts "LeaveInventory"
  // as well.
  const struct {
    TPoint mouse;
    Names started;
  } moves[] = {
      {TPoint(300, 30), {}},
      {TPoint(310, 40), {}},
      {TPoint(300, 200), {"LeaveInterface"}},
      {TPoint(310, 210), {}},
      {TPoint(300, 450), {}},
      {TPoint(300, 30), {"LeaveInventory"}},
      {TPoint(300, 200), {"LeaveInterface"}},
  };
  for (const auto& move : moves) {
    finishActions();
    controller->onMouseMove(move.mouse.x, move.mouse.y);
    EXPECT_EQ(runningActions(), move.started) << move.mouse.x << "," << move.mouse.y;
  }
}

TEST_F(InputTest, HoldingTheButtonStartsTheHoldingActionOnlyWhenTheGameAsksAndTheCursorShows) {
  // Unlike the long press, which starts its action in modes 3 and 4, holding starts one in mode 3
  // alone.
  const struct {
    int mode;
    bool cursorShown;
    Names started;
  } cases[] = {{3, true, {"Holding"}}, {4, true, {}}, {0, true, {}}, {3, false, {}}};
  for (const auto& c : cases) {
    finishActions();
    root().setInt(kElemGameLeftMouseHolding, c.mode);
    if (c.cursorShown) {
      controller->showCursor();
    } else {
      controller->hideCursor();
    }
    controller->onMouseHold(300, 200);
    EXPECT_EQ(runningActions(), c.started) << c.mode << " " << c.cursorShown;
  }
}

TEST_F(InputTest, WhileAConversationRunsTheMouseNeitherHoversNorWalks) {
  const TDataHandle chat = create(table::kDialogs, heroRecord, kElemPersonDialogs, "Chat");
  // Leaves a known position from before the conversation; if the later move were handled, the last
  // position would be (400, 320) instead.
  controller->onMouseMove(100, 100);
  controller->startDialog(chat);
  controller->onMouseMove(400, 320);
  EXPECT_EQ(controller->getLastMousePosition(), TPoint(100, 100));
  // Outside a conversation this mode would start "Left" and walk the hero, so both checks below
  // could fail.
  root().setInt(kElemGameLeftMouseClick, 4);
  controller->onMouseClick(400, 320, 0);
  EXPECT_EQ(runningActions(), Names{});
  EXPECT_FALSE(hero->isWalking());
}

class KeyTest : public InputTest {
 protected:
  KeyTest() {
    // Two actions share key 27, and the order in which they are made decides which one runs:
    // "Escape", never "SecondEscape".
    keyAction("Escape", 27, false);
    keyAction("SecondEscape", 27, false);
    keyAction("Space", 32, true);
    keyAction("F1", 112, false);
    keyAction("Tab", 9, false);
    // Has to follow the last keyAction, since the key table is built from the actions the game has
    // by then.
    controller->buildKeyActions();
    chat = create(table::kDialogs, heroRecord, kElemPersonDialogs, "Chat");
  }
  void keyAction(const std::string& name, int key, bool skipsText) {
    const TDataHandle made = action(root(), kElemGameActions, name, key);
    // Only "Space" gets this part, and it is what lets key 32 run during a conversation where key
    // 112 is refused.
    if (skipsText) create(table::kActionParts, made, kElemActionActionParts, "").setInt(kElemActionPartCommand, 107);
  }
  TDataHandle chat;
};

TEST_F(KeyTest, EachKeyRunsItsFirstKeyActionWhenTheGameAllowsIt) {
  // The values are single bits, so a row can combine them and a failure message shows their sum: a
  // conversation with actions allowed is 4 + 8 = 12.
  enum : int { kCutscene = 1, kCursorHidden = 2, kDialog = 4, kActionsInDialog = 8, kAlwaysSkip = 16 };
  const struct {
    int state;
    int key;
    Names started;
    bool cutsceneAfter;
  } cases[] = {
      {0, 27, {"Escape"}, false},  // only the first action of the key
      {kCutscene, 27, {}, false},  // skips the cutscene instead
      {kCutscene, 112, {}, true},
      {kCutscene | kAlwaysSkip, 32, {}, true},  // no speech runs to skip
      {0, 9, {}, false},                        // Tab only lists the animations
      {0, 65, {}, false},                       // no action for the key
      {0, 32, {"Space"}, false},
      {kCursorHidden, 112, {}, false},
      {kCursorHidden | kAlwaysSkip, 32, {}, false},
      {kDialog, 112, {}, false},
      {kDialog | kActionsInDialog, 112, {"F1"}, false},
      {kDialog, 32, {"Space"}, false},  // an action that skips text always may
  };
  for (const auto& c : cases) {
    finishActions();
    // Every condition is set or cleared from the row's bits, so no row depends on the one before.
    // The second row needs this, as its key ends the cutscene that the third row expects to be
    // running.
    controller->setCutsceneRunning((c.state & kCutscene) != 0);
    if (c.state & kCursorHidden) {
      controller->hideCursor();
    } else {
      controller->showCursor();
    }
    if (c.state & kDialog) {
      controller->startDialog(chat);
    } else {
      controller->endDialog();
    }
    root().setBool(kElemGameExecuteActionsDuringDialog, (c.state & kActionsInDialog) != 0);
    root().setBool(kElemGameAlwaysAllowSkipText, (c.state & kAlwaysSkip) != 0);
    controller->onKeyUp(c.key);
    EXPECT_EQ(runningActions(), c.started) << "state " << c.state << " key " << c.key;
    EXPECT_EQ(controller->isCutsceneRunning(), c.cutsceneAfter) << "state " << c.state << " key " << c.key;
  }
}

}  // namespace
