// Interactions with elements: the event codes, which single action starts,
// the held item's second pass, the default reaction, and the interaction
// state that hands interactions to the hovered element.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "player/data/data_entry.h"
#include "player/data/data_group.h"
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/data/link.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/game/interaction_state.h"
#include "player/game/table_ids.h"
#include "player/scene/bag.h"
#include "player/scene/item.h"
#include "player/scene/person.h"
#include "player/scene/scene_object.h"
#include "player/scene/screen.h"
#include "tests/scene/scene_fixture.h"

namespace {

// Overwrites the action's fixture link in place with the link that stands for any object, where
// setLink in the tests names one particular record. The ASSERT is fatal inside this helper alone:
// on a null link nothing is written, and the calling test runs on, already marked as failed.
void makeFixtureAny(const TDataHandle& action) {
  t_link* link = action.getEntry()->group().findQuiet(kElemActionFixture)->peek<t_link>();
  ASSERT_NE(link, nullptr);
  *link = t_link::makeAny();
}

// Makes one string of the codes so that order and length are compared along with the values: 7, 8,
// 10, 18 gives "7 8 10 18". The space goes before each code but the first, so none is left at the
// end, and no codes give an empty string.
std::string joined(const TEventCodes& codes) {
  std::ostringstream text;
  for (size_t i = 0; i < codes.size(); ++i) text << (i ? " " : "") << codes[i];
  return text.str();
}

// How the key takes part in an interaction. interaction() turns this into two fields: kPicked sets
// the item and itemPicked, kChosen sets the item with itemPicked false, and kNoItem gives no item
// and itemPicked false.
enum ItemCase { kNoItem, kPicked, kChosen };

// A person that notes the comments it is asked for.
class TCommentingPerson : public TPerson {
 public:
  TCommentingPerson(const TDataHandle& record, const TDataHandle& screen) : TPerson(record, screen) {}
  // Does not call the base class, so a comment has no effect here beyond the count and the last
  // command.
  void speakComment(const TDataHandle& command) override {
    commentCommand = command;
    ++commentsSpoken;
  }

  // Not reset between interactions, so later checks in a test compare with the running total.
  int commentsSpoken = 0;
  TDataHandle commentCommand;
};

class InteractionTest : public SceneTest {
 protected:
  // The key and the stone lie in a screen of their own, away from the room. The door covers x 100
  // to 199 and y 100 to 299. Its last point, (150, 310), is where tests put the person to have the
  // door reached; (10, 10) is their place for not reached.
  InteractionTest() {
    room = screen("Room");
    menu = screen("Menu");
    menu.setBool(kElemScreenMenu, true);
    const TDataHandle store = screen("Store");
    item = object(store, "Key", 0, TRect(0, 0, 9, 9));
    other = object(store, "Stone", 0, TRect(0, 0, 9, 9));
    target = object(room, "Door", 300, TRect(100, 100, 199, 299), TPoint(150, 310));

    bagRecord = create(table::kBags, root(), kElemBagLinks, "Interface");
    walk = create(table::kButtons, bagRecord, kElemBagButtons, "Walk");
    use = create(table::kButtons, bagRecord, kElemBagButtons, "Use");
    look = create(table::kButtons, bagRecord, kElemBagButtons, "Look");
    for (const TDataHandle& command : {walk, use, look}) command.setInt(kElemButtonAction, 3);
    controller->getAdventure().setLink(bagRecord, kElemBagStandardCommand, walk);
    bag.load(bagRecord);
    // Tests start with use active while walk is the standard command, so a return to the standard
    // command shows up as a change.
    bag.selectCommand(use);
    controller->getScreen().setRecord(room);
  }

  // An interaction with the use command, the person and the bag.
  TInteraction interaction(TInteractionKind kind, ItemCase itemCase, bool onMenu) {
    TInteraction made;
    made.kind = kind;
    // Read from the bag at this moment, so a test has to select its command before it calls
    // interaction(); selecting another one later does not alter an interaction already made.
    made.command = bag.getActiveCommand();
    if (itemCase != kNoItem) made.item = item;
    made.itemPicked = itemCase == kPicked;
    made.person = &hero;
    made.screen = &controller->getScreen();
    made.commandBag = &bag;
    // The interaction points to the controller's one screen, so this also changes what earlier
    // interactions see through their pointer. Build an interaction right before it is used.
    controller->getScreen().setRecord(onMenu ? menu : room);
    return made;
  }
  // Puts the person in the room even when the interaction is on the menu, which lets reach and
  // menu vary independently.
  void standAt(const TPoint& position) { hero.placeOnScreen(room, position, -1); }

  TDataHandle room, menu, item, other, target, bagRecord, walk, use, look;
  TBag bag;
  // Built from empty handles; an interaction gets it through its person pointer, and standAt()
  // gives it a position first where reach matters.
  TCommentingPerson hero{TDataHandle(), TDataHandle()};
};

// The order of the codes is checked too. For left clicks, double clicks and long presses in the
// room the item case decides the tail: 18 without an item, 20 26 for a picked one, 19 22 for a
// chosen one. Reach adds codes in front of that tail, so 7 18 becomes 7 8 10 18. On the menu the
// tail is gone.
TEST_F(InteractionTest, EventCodesForEveryKindMenuReachedAndItemCase) {
  TSceneObject door(target, controller.get());
  // Columns: scene not reached, scene reached, menu not reached, menu reached.
  const struct {
    TInteractionKind kind;
    ItemCase item;
    const char* codes[4];
  } cases[] = {
      {kInteractionLeftClick, kNoItem, {"7 18", "7 8 10 18", "7", "7"}},
      {kInteractionLeftClick, kPicked, {"7 20 26", "7 8 3 25 20 26", "7", "7"}},
      {kInteractionLeftClick, kChosen, {"7 19 22", "7 8 11 21 19 22", "7", "7"}},
      {kInteractionRightClick, kNoItem, {"16", "8 0 16", "16", "16"}},
      {kInteractionRightClick, kPicked, {"16", "8 0 16", "16", "16"}},
      {kInteractionDoubleClick, kNoItem, {"13 7 18", "12 13 7 8 10 18", "13 7", "13 7"}},
      {kInteractionDoubleClick, kPicked, {"13 7 20 26", "12 13 7 8 3 25 20 26", "13 7", "13 7"}},
      {kInteractionDoubleClick, kChosen, {"13 7 19 22", "12 13 7 8 11 21 19 22", "13 7", "13 7"}},
      {kInteractionLongPress, kNoItem, {"15 7 18", "14 15 7 8 10 18", "15 7", "15 7"}},
      {kInteractionLongPress, kPicked, {"15 7 20 26", "14 15 7 8 3 25 20 26", "15 7", "15 7"}},
      {kInteractionLongPress, kChosen, {"15 7 19 22", "14 15 7 8 11 21 19 22", "15 7", "15 7"}},
      {kInteractionEnter, kNoItem, {"1", "1", "1", "1"}},
      {kInteractionEnter, kChosen, {"1", "1", "1", "1"}},
      {kInteractionLeave, kPicked, {"2", "2", "2", "2"}},
  };
  for (const auto& c : cases) {
    for (int column = 0; column < 4; ++column) {
      // Unfolds the column number: 0 and 1 are the room, 2 and 3 the menu, and in the odd ones the
      // person stands at the door. Column 1 is thus the room with the door reached.
      const bool onMenu = column >= 2;
      const bool reached = column % 2 == 1;
      standAt(reached ? TPoint(150, 310) : TPoint(10, 10));
      const TInteraction asked = interaction(c.kind, c.item, onMenu);
      TEventCodes codes;
      TInteractionOutcome outcome;
      door.buildEventCodes(asked, codes, outcome);
      EXPECT_EQ(joined(codes), c.codes[column]) << "kind " << c.kind << " item " << c.item << " column " << column;
      // Reach is reported on the menu as well, although columns 2 and 3 expect the same codes.
      EXPECT_EQ(outcome.reached, reached);
      // A comment is wanted when the command could be used and was not.
      const bool usable = c.kind == kInteractionLeftClick || c.kind == kInteractionDoubleClick ||
                          c.kind == kInteractionLongPress;
      // The three conditions count together: a double click gives true in column 1, but false in
      // column 0 because of the distance and in column 3 because of the menu.
      EXPECT_EQ(outcome.commentWanted, usable && reached && !onMenu) << "kind " << c.kind << " column " << column;
      // Unlike the wanted comment, this does not depend on reach: a left click with the picked key
      // sets it in columns 0 and 1 alike.
      EXPECT_EQ(outcome.itemPickedCase, usable && !onMenu && c.item == kPicked);
      EXPECT_EQ(outcome.enterOrLeave, c.kind == kInteractionEnter || c.kind == kInteractionLeave);
    }
  }
}

// The person stands at (10, 10), from where the door was not reached, yet the item counts as
// reached. Compared with the door's reached column, code 8 is missing: a left click gives 7 10 18
// instead of 7 8 10 18, and a right click 0 16 instead of 8 0 16.
TEST_F(InteractionTest, AnElementUsedWhereItStandsIsAlwaysReachedAndGivesNoUseCode) {
  TItem key(item, controller.get());
  standAt(TPoint(10, 10));
  const struct {
    TInteractionKind kind;
    ItemCase item;
    bool onMenu;
    const char* codes;
  } cases[] = {
      {kInteractionLeftClick, kNoItem, false, "7 10 18"},
      {kInteractionLeftClick, kPicked, false, "7 3 25 20 26"},
      {kInteractionRightClick, kNoItem, false, "0 16"},
      {kInteractionRightClick, kNoItem, true, "16"},
      {kInteractionDoubleClick, kChosen, false, "12 13 7 11 21 19 22"},
  };
  for (const auto& c : cases) {
    TEventCodes codes;
    TInteractionOutcome outcome;
    key.buildEventCodes(interaction(c.kind, c.item, c.onMenu), codes, outcome);
    EXPECT_EQ(joined(codes), c.codes);
    EXPECT_TRUE(outcome.reached);
  }
}

// With the use command, a left click at the door wants a comment in all three item cases; with the
// standard command the picked item is the one case left.
TEST_F(InteractionTest, TheStandardCommandWantsACommentOnlyForAPickedItem) {
  TSceneObject door(target, controller.get());
  standAt(TPoint(150, 310));
  bag.selectCommand(walk);
  for (const ItemCase itemCase : {kNoItem, kChosen, kPicked}) {
    TEventCodes codes;
    TInteractionOutcome outcome;
    door.buildEventCodes(interaction(kInteractionLeftClick, itemCase, false), codes, outcome);
    EXPECT_EQ(outcome.commentWanted, itemCase == kPicked) << itemCase;
  }
}

// Calls the matching directly with code lists made by hand. An action's type and the code that
// starts it can differ: type 6 without a fixture starts on 10, but with the key as fixture on 11,
// and type 17 likewise on 18 or 19. Type 18 with code 18 starts nothing, so equal numbers are not
// enough.
TEST_F(InteractionTest, WhichSingleActionMatchesACode) {
  // Seen from the active command, which is use: kSame links use, kOther links look, and kNone
  // leaves the link unset.
  enum Command { kNone, kSame, kOther };
  // Seen from the held item, which is the chosen key in each case.
  enum Fixture { kNoFixture, kTheItem, kAnotherObject, kAny };
  const struct {
    int type;
    Command command;
    Fixture fixture;
    std::vector<int> codes;
    bool starts;
    // The expected anyItemSeen. It can be set without a start: type 26 linked to any object does
    // not start on code 25 but is noted. Such a link alone does not set it either: types 6 and 20
    // start with one and leave it false.
    bool anySeen;
  } cases[] = {
      {7, kNone, kNoFixture, {7}, true, false},      {7, kNone, kNoFixture, {16}, false, false},
      {6, kSame, kNoFixture, {10}, true, false},     {6, kOther, kNoFixture, {10}, false, false},
      {6, kSame, kTheItem, {10}, false, false},      {6, kSame, kTheItem, {11}, true, false},
      {6, kSame, kNoFixture, {11}, false, false},    {6, kSame, kAnotherObject, {11}, false, false},
      {6, kSame, kAny, {11}, true, false},           {17, kSame, kNoFixture, {18}, true, false},
      {17, kSame, kTheItem, {19}, true, false},      {17, kSame, kNoFixture, {19}, false, false},
      {18, kSame, kNoFixture, {18}, false, false},   {10, kSame, kNoFixture, {10}, false, false},
      {3, kNone, kTheItem, {3}, true, false},        {3, kNone, kAnotherObject, {3}, false, false},
      {20, kNone, kAny, {20}, true, false},          {25, kNone, kAny, {25}, true, true},
      {26, kNone, kAny, {25}, false, true},          {25, kNone, kTheItem, {25}, true, false},
      {21, kSame, kTheItem, {21}, true, false},      {21, kOther, kTheItem, {21}, false, false},
      {21, kOther, kAny, {21}, false, true},         {24, kSame, kAny, {24}, true, true},
  };
  int index = 0;
  for (const auto& c : cases) {
    const std::string name = "Case" + std::to_string(index++);
    const TDataHandle made = action(target, kElemObjectActions, name, c.type);
    if (c.command != kNone) controller->getAdventure().setLink(made, kElemActionCommand, c.command == kSame ? use : look);
    if (c.fixture == kTheItem) controller->getAdventure().setLink(made, kElemActionFixture, item);
    if (c.fixture == kAnotherObject) controller->getAdventure().setLink(made, kElemActionFixture, other);
    if (c.fixture == kAny) makeFixtureAny(made);
    // Holds just this case's action. The records of earlier cases stay in the door's own action
    // list, so matching against that list could let one of them answer.
    TDataList actions;
    actions.add(made);
    TInteraction asked = interaction(kInteractionLeftClick, kChosen, false);
    TInteractionOutcome outcome;
    started().clear();
    EXPECT_EQ(TElement::runMatchingActions(actions, c.codes, asked, outcome), c.starts) << name;
    EXPECT_EQ(started(), c.starts ? std::vector<std::string>{name} : std::vector<std::string>{}) << name;
    EXPECT_EQ(outcome.actionRan, c.starts) << name;
    // The action's type is reported, not the code that matched: type 6 started by code 11 gives 6.
    // Without a start the value is 0.
    EXPECT_EQ(outcome.matchedType, c.starts ? c.type : 0) << name;
    EXPECT_EQ(outcome.anyItemSeen, c.anySeen) << name;
  }
}

TEST_F(InteractionTest, OnlyTheFirstMatchingActionInListOrderStarts) {
  // The click's codes are 7 then 18; the command action comes first in the
  // list and wins.
  const TDataHandle byCommand = action(target, kElemObjectActions, "ByCommand", 17);
  controller->getAdventure().setLink(byCommand, kElemActionCommand, use);
  action(target, kElemObjectActions, "ByClick", 7);
  TSceneObject door(target, controller.get());
  // Out of reach the click's codes stay at 7 and 18; at the door they would be 7 8 10 18.
  standAt(TPoint(10, 10));
  TInteraction asked = interaction(kInteractionLeftClick, kNoItem, false);
  door.handleInteraction(asked, controller.get());
  EXPECT_EQ(started(), std::vector<std::string>{"ByCommand"});
}

// In the held item's pass the roles are swapped: the actions belong to the key, and their fixture
// link names the door that was clicked.
TEST_F(InteractionTest, AHeldItemsOwnActionsAnswerWhenTheElementsDoNot) {
  // An action that a left click cannot match, so the door's own pass ends without a start even
  // though its list is not empty.
  action(target, kElemObjectActions, "DoorRightClick", 16);
  const TDataHandle anyObject = action(item, kElemObjectActions, "KeyOnAnything", 27);
  makeFixtureAny(anyObject);
  const TDataHandle onDoor = action(item, kElemObjectActions, "KeyOnDoor", 28);
  controller->getAdventure().setLink(onDoor, kElemActionFixture, target);
  const TDataHandle chosenOnDoor = action(item, kElemObjectActions, "KeyWithUseOnDoor", 23);
  controller->getAdventure().setLink(chosenOnDoor, kElemActionFixture, target);
  controller->getAdventure().setLink(chosenOnDoor, kElemActionCommand, use);
  TSceneObject door(target, controller.get());

  const struct {
    ItemCase item;
    bool reached;
    const char* starts;
  } cases[] = {
      {kPicked, true, "KeyOnAnything"},  // 27 comes first in the item's list
      {kPicked, false, "KeyOnDoor"},     // before the door is reached only 28 and 26
      {kChosen, true, "KeyWithUseOnDoor"},
      {kChosen, false, ""},  // 24 and 22 only
      {kNoItem, true, ""},
  };
  for (const auto& c : cases) {
    standAt(c.reached ? TPoint(150, 310) : TPoint(10, 10));
    started().clear();
    // Built anew for each case, because handleInteraction may clear the item of the interaction it
    // is given.
    TInteraction asked = interaction(kInteractionLeftClick, c.item, false);
    door.handleInteraction(asked, controller.get());
    // An empty string in the table means that nothing is to start.
    EXPECT_EQ(started(), c.starts[0] ? std::vector<std::string>{c.starts} : std::vector<std::string>{})
        << c.item << " " << c.reached;
  }
}

// The door has no actions here, so each interaction falls through to the default reaction. The
// comment count reaches 1 with the first click and has to stay there through the click from afar,
// the hovering and the standard command.
TEST_F(InteractionTest, WithoutAnActionThePersonCommentsWhenThereAndWalksThereOtherwise) {
  TSceneObject door(target, controller.get());
  standAt(TPoint(150, 310));
  TInteraction asked = interaction(kInteractionLeftClick, kNoItem, false);
  door.handleInteraction(asked, controller.get());
  EXPECT_EQ(hero.commentsSpoken, 1);
  EXPECT_EQ(hero.commentCommand, use);
  EXPECT_TRUE(hero.getDestinationObject().isEmpty());

  standAt(TPoint(10, 10));
  asked = interaction(kInteractionLeftClick, kNoItem, false);
  door.handleInteraction(asked, controller.get());
  EXPECT_EQ(hero.commentsSpoken, 1);
  EXPECT_EQ(hero.getDestinationObject(), target);
  EXPECT_TRUE(hero.executesAtDestination());  // the interaction is replayed on arrival

  // Hovering never walks.
  TPerson other{TDataHandle(), room};
  asked = interaction(kInteractionEnter, kNoItem, false);
  // The hero still has the door as destination from the click before, so a fresh person is needed
  // to see that hovering sets none.
  asked.person = &other;
  door.handleInteraction(asked, controller.get());
  EXPECT_TRUE(other.getDestinationObject().isEmpty());

  // The standard command only walks: reached, nothing more happens.
  standAt(TPoint(150, 310));
  bag.selectCommand(walk);
  asked = interaction(kInteractionLeftClick, kNoItem, false);
  door.handleInteraction(asked, controller.get());
  EXPECT_EQ(hero.commentsSpoken, 1);
}

TEST_F(InteractionTest, AfterAnActionTheBagReturnsToItsStandardCommandAsTheGameSays) {
  // Type 6 without a fixture answers code 10, which a left click on the door gives only when the
  // door is reached; hence the position below.
  const TDataHandle open = action(target, kElemObjectActions, "Open", 6);
  controller->getAdventure().setLink(open, kElemActionCommand, use);
  TSceneObject door(target, controller.get());
  standAt(TPoint(150, 310));
  const struct {
    int behaviour;
    bool standardAfter;
  } cases[] = {{0, true}, {1, false}, {2, true}};
  for (const auto& c : cases) {
    root().setInt(kElemCommandBehaviour, c.behaviour);
    // Has to be selected again: the round with behaviour 0 leaves walk active, and the action is
    // linked to use, so it would not match in the next round.
    bag.selectCommand(use);
    TInteraction asked = interaction(kInteractionLeftClick, kNoItem, false);
    door.handleInteraction(asked, controller.get());
    EXPECT_EQ(bag.getActiveCommand(), c.standardAfter ? walk : use) << c.behaviour;
  }
}

// The two actions do not compete for a click. At the door a chosen key gives 7 8 11 21 19 22,
// where type 6 with a fixture matches 11; a picked key gives 7 8 3 25 20 26, where type 3 matches
// 3.
TEST_F(InteractionTest, AHeldItemIsLetGoAfterUseUnlessTheActionChangedTheCommand) {
  const TDataHandle unlock = action(target, kElemObjectActions, "Unlock", 6);
  controller->getAdventure().setLink(unlock, kElemActionCommand, use);
  controller->getAdventure().setLink(unlock, kElemActionFixture, item);
  const TDataHandle unlockPicked = action(target, kElemObjectActions, "UnlockWithPickedKey", 3);
  controller->getAdventure().setLink(unlockPicked, kElemActionFixture, item);
  // With 0 the bag goes back to walk after an action, so look staying active in the last part
  // shows that the action's own change wins.
  root().setInt(kElemCommandBehaviour, 0);
  TSceneObject door(target, controller.get());
  standAt(TPoint(150, 310));

  // A chosen item is forgotten by the interaction that used it.
  TInteraction chosen = interaction(kInteractionLeftClick, kChosen, false);
  door.handleInteraction(chosen, controller.get());
  EXPECT_EQ(started(), std::vector<std::string>{"Unlock"});
  EXPECT_TRUE(chosen.item.isEmpty());
  EXPECT_EQ(bag.getActiveCommand(), walk);

  // A picked item is dropped from the cursor through the interaction state.
  TInteractionState& state = controller->getInteraction();
  // A picked item is held in two places, the current interaction and the cursor layer, and both
  // have to let go of it.
  state.setItem(item, true);
  EXPECT_EQ(controller->getCursorLayer()->getDraggedItem(), item);
  bag.selectCommand(use);
  // A reference to the state's own interaction, not a copy, so that clearing the item reaches the
  // state and the cursor. The item fields stay as setItem() left them; the rest is filled in by
  // hand.
  TInteraction& current = state.getCurrent();
  current.kind = kInteractionLeftClick;
  current.command = use;
  current.person = &hero;
  current.screen = &controller->getScreen();
  current.commandBag = &bag;
  door.handleInteraction(current, controller.get());
  // The log was not cleared, so the start from the first part is still in it.
  EXPECT_EQ(started(), (std::vector<std::string>{"Unlock", "UnlockWithPickedKey"}));
  EXPECT_TRUE(state.getCurrent().item.isEmpty());
  EXPECT_FALSE(state.getCurrent().itemPicked);
  EXPECT_TRUE(controller->getCursorLayer()->getDraggedItem().isEmpty());

  // An action that selects another command keeps the command and the item.
  static TBag* gBag = nullptr;
  // The observer below is a lambda without captures, so the bag and the command reach it through
  // statics.
  static TDataHandle gLook;
  gBag = &bag;
  gLook = look;
  // Stands for an action that changes the command: it switches from use to look while
  // handleInteraction is still at work. The changed command then keeps both the return to walk and
  // the letting go of the item from happening.
  setActionStartObserver([](const TDataHandle&) { gBag->selectCommand(gLook); });
  bag.selectCommand(use);
  TInteraction changing = interaction(kInteractionLeftClick, kChosen, false);
  door.handleInteraction(changing, controller.get());
  EXPECT_EQ(bag.getActiveCommand(), look);
  EXPECT_EQ(changing.item, item);
  // The static handle outlives this test, so it gives up its record before the fixture is torn
  // down.
  gLook.release();
}

TEST_F(InteractionTest, ItemsBecomeTheHeldItemOrAreDraggedAsTheCommandAllows) {
  showPicture(item, "key.png", 20, 10, TPoint(0, 0));
  TItem key(item, controller.get());
  EXPECT_TRUE(key.isActive());
  key.placeInRect(TRect(0, 0, 99, 49));
  // The rectangle's corners are inclusive, so it is 100 by 50. Centring the 20 by 10 picture gives
  // x (100 - 20) / 2 = 40 and y (50 - 10) / 2 = 20.
  EXPECT_EQ(key.getPicture().getMotiv().getPosition(), TPoint(40, 20));
  key.placeAtPoint(TPoint(50, 50));
  // The point becomes the picture's centre: 50 - 10 = 40 and 50 - 5 = 45.
  EXPECT_EQ(key.getPicture().getMotiv().getPosition(), TPoint(40, 45));

  // A command of type 1 chooses the item for a second object.
  use.setInt(kElemButtonType, 1);
  // Goes in without an item and comes out with one: handleInteraction writes the held item back
  // into the interaction it is given.
  TInteraction asked = interaction(kInteractionLeftClick, kNoItem, false);
  key.handleInteraction(asked, controller.get());
  EXPECT_EQ(asked.item, item);
  EXPECT_FALSE(asked.itemPicked);
  EXPECT_EQ(hero.commentsSpoken, 0);

  // Dragging on: the item is picked up with the cursor.
  root().setBool(kElemGameDragableObjects, true);
  use.setInt(kElemButtonType, 0);
  use.setBool(kElemButtonDraggable, true);
  asked = interaction(kInteractionLeftClick, kNoItem, false);
  // This takes the game's setting and the command's own together; once the command's is switched
  // off below, the key is no longer picked up.
  key.handleInteraction(asked, controller.get());
  EXPECT_EQ(asked.item, item);
  EXPECT_TRUE(asked.itemPicked);
  EXPECT_EQ(controller->getCursorLayer()->getDraggedItem(), item);

  // Type 0 without dragging: the ordinary reaction, a comment.
  use.setBool(kElemButtonDraggable, false);
  asked = interaction(kInteractionLeftClick, kNoItem, false);
  key.handleInteraction(asked, controller.get());
  EXPECT_TRUE(asked.item.isEmpty());
  // The first comment of this test: choosing the key and picking it up each took the place of a
  // spoken one.
  EXPECT_EQ(hero.commentsSpoken, 1);
}

TEST_F(InteractionTest, HoveringGivesTheOldElementALeaveAndTheNewOneAnEnter) {
  const TDataHandle window = object(room, "Window", 100, TRect(300, 100, 399, 199));
  // Hovering gives code 1 for entering and 2 for leaving. With an action for each, named after its
  // element, the log shows who got which and in what order.
  for (const TDataHandle& record : {target, window}) {
    action(record, kElemObjectActions, record.getName() + " enter", 1);
    action(record, kElemObjectActions, record.getName() + " leave", 2);
  }
  TSceneObject door(target, controller.get());
  TSceneObject glass(window, controller.get());
  TInteractionState& state = controller->getInteraction();
  state.setHoverElement(&door);
  state.setHoverElement(&glass);
  // Setting the same element again is no change, so it starts neither a leave nor a second enter.
  state.setHoverElement(&glass);
  EXPECT_EQ(started(), (std::vector<std::string>{"Door enter", "Door leave", "Window enter"}));
  EXPECT_FALSE(state.isEmpty());
  // Goes by the record, not the element, and starts no leave action: the log still has three
  // entries afterwards.
  state.forgetElement(window);
  EXPECT_TRUE(state.isEmpty());
  EXPECT_EQ(started().size(), 3u);
}

TEST_F(InteractionTest, ARefreshForgetsAChosenItemButKeepsAPickedOne) {
  TInteractionState& state = controller->getInteraction();
  state.setItem(item, false);
  // A chosen item is refused here and goes with the next update(). A picked one behaves the other
  // way round: update() keeps it and dropItem(true) lets it go.
  EXPECT_FALSE(state.dropItem(true));
  EXPECT_EQ(state.getCurrent().item, item);
  state.update();
  EXPECT_TRUE(state.getCurrent().item.isEmpty());

  state.setItem(item, true);
  state.update();
  EXPECT_EQ(state.getCurrent().item, item);
  EXPECT_TRUE(state.getCurrent().itemPicked);
  EXPECT_TRUE(state.dropItem(true));
  EXPECT_TRUE(state.getCurrent().item.isEmpty());
}

TEST_F(InteractionTest, TheCommandsUseDecidesWhatTheScreensHitTestFinds) {
  // This start point lies well away from (150, 200), the point tested below, which is inside the
  // door.
  const TDataHandle start = object(room, "Start", 0, TRect(0, 0, 0, 0), TPoint(320, 400));
  const TDataHandle heroRecord = person("Hero", start);
  makePersons();
  TScreen& scene = controller->getScreen();
  // elementAt() searches the screen's own elements, so the room is entered here instead of
  // building a door by hand.
  scene.changeScreen(room, false, false, false);
  TInteractionState& state = controller->getInteraction();
  const struct {
    int buttonUse;
    bool onOwnPerson;
    bool objects;
    bool persons;
    // In the table a button use of 0 allows objects and persons, 1 persons alone and 2 objects
    // alone. The hero is excluded where persons are allowed, unless the command may be used on the
    // own person, as in the last row.
    bool excludesHero;
  } cases[] = {{0, false, true, true, true}, {1, false, false, true, true}, {2, false, true, false, false},
               {1, true, false, true, false}};
  for (const auto& c : cases) {
    use.setInt(kElemButtonUse, c.buttonUse);
    use.setBool(kElemButtonUseOnOwnPerson, c.onOwnPerson);
    // elementAt() is given a point and no use mode, so the command set here in the shared state is
    // what makes it find the door or pass over it.
    state.getCurrent().command = use;
    TUseMode mode;
    state.getUseMode(mode);
    EXPECT_EQ(mode.objects, c.objects) << c.buttonUse;
    EXPECT_EQ(mode.persons, c.persons) << c.buttonUse;
    EXPECT_EQ(mode.excludedPerson == heroRecord, c.excludesHero) << c.buttonUse;
    TElement* found = scene.elementAt(TPoint(150, 200));
    EXPECT_EQ(found != nullptr, c.objects) << c.buttonUse;
    // A failed EXPECT does not stop the test, so a null result has to be kept away from this call.
    if (found) {
      EXPECT_EQ(found->getRecord(), target);
    }
  }
  state.getCurrent().command.release();
  // Without a command everything is found but the person using it.
  TUseMode none;
  state.getUseMode(none);
  EXPECT_TRUE(none.objects);
  EXPECT_TRUE(none.persons);
  EXPECT_EQ(none.excludedPerson, heroRecord);
}

TEST_F(InteractionTest, AParallaxObjectIsHitWhereItsPictureIsShown) {
  const TDataHandle wide = screen("Wide", "", 1280, 480);
  const TDataHandle near = object(wide, "Near", 100, TRect(300, 100, 399, 199));
  // At 50 the picture follows half of the scrolling. With a scroll of 200 it is shifted by 200 *
  // (100 - 50) / 100 = 100, from x 300 to 399 to x 400 to 499, so 450 hits and 350 does not.
  near.setInt(kElemScrollFactorX, 50);
  const TDataHandle plain = object(wide, "Plain", 100, TRect(300, 300, 399, 399));
  TScreen& scene = controller->getScreen();
  scene.changeScreen(wide, false, false, false);
  scene.setScrollX(200.0f);
  // The positions below are worked out for a scroll of exactly 200, so the test stops here if the
  // screen did not take it.
  ASSERT_EQ(scene.getScrollPosition().x, 200);
  TSceneObject moved(near, controller.get());
  TSceneObject still(plain, controller.get());
  const TUseMode objects;
  EXPECT_TRUE(moved.hasParallax());
  EXPECT_FALSE(still.hasParallax());
  // Scrolled to x 200 at half speed, the picture stands 100 pixels right.
  EXPECT_TRUE(moved.hitTestForCommand(TPoint(450, 150), objects));
  EXPECT_FALSE(moved.hitTestForCommand(TPoint(350, 150), objects));
  EXPECT_TRUE(still.hitTestForCommand(TPoint(350, 350), objects));
  EXPECT_FALSE(still.hitTestForCommand(TPoint(450, 350), objects));
  // With the view starting at (100, 60) (bags docked at the left and the
  // top) the world from (300, 60) shows at the view's corner: a picture
  // moving at half speed both ways stands 150 pixels right and 30 down, at
  // world (450, 130) to (549, 229).
  near.setInt(kElemScrollFactorY, 50);
  // Shares its record with moved, yet moved goes on moving across only: the scroll factors are
  // taken when the object is built, so a later change needs a new object.
  TSceneObject slowBothWays(near, controller.get());
  scene.setRect(100, 60, 540, 420);
  // The new view must leave the scroll position alone; the corner (300, 60) is this position plus
  // the view's start.
  ASSERT_EQ(scene.getScrollPosition(), TPoint(200, 0));
  EXPECT_TRUE(moved.hitTestForCommand(TPoint(450, 150), objects));
  EXPECT_TRUE(moved.hitTestForCommand(TPoint(549, 150), objects));
  // With 449 and 550 this pins both edges to the pixel: 300 + 150 = 450 and 399 + 150 = 549 still
  // hit.
  EXPECT_FALSE(moved.hitTestForCommand(TPoint(449, 150), objects));
  EXPECT_FALSE(moved.hitTestForCommand(TPoint(550, 150), objects));
  EXPECT_TRUE(moved.hitTestForCommand(TPoint(450, 100), objects)) << "it moves across only";
  EXPECT_TRUE(slowBothWays.hitTestForCommand(TPoint(450, 130), objects));
  EXPECT_TRUE(slowBothWays.hitTestForCommand(TPoint(549, 229), objects));
  EXPECT_FALSE(slowBothWays.hitTestForCommand(TPoint(450, 129), objects));
  EXPECT_FALSE(slowBothWays.hitTestForCommand(TPoint(450, 230), objects));
  EXPECT_TRUE(still.hitTestForCommand(TPoint(350, 350), objects));
  TUseMode personsOnly;
  personsOnly.objects = false;
  // The same point hit just above, so it is the mode and not the position that makes it miss.
  EXPECT_FALSE(still.hitTestForCommand(TPoint(350, 350), personsOnly));
}

TEST_F(InteractionTest, FadesRunInFloatingPoint) {
  TElement element;
  // The target is a percentage, and with a duration of 0 it applies at once, without a fadeStep().
  element.fadeTo(50, 0);
  EXPECT_FLOAT_EQ(element.getAlpha(), 0.5f);
  // Goes from 0.5 to 1.0 over 200. After 50 the alpha is 0.5 + 0.5 * 50 / 200 = 0.625, and after
  // 150 it is 0.875; in whole percent both would be rounded.
  element.fadeTo(100, 200);
  GameTestEnvironment::advance(50);
  element.fadeStep();
  EXPECT_FLOAT_EQ(element.getAlpha(), 0.625f);
  GameTestEnvironment::advance(100);
  element.fadeStep();
  EXPECT_FLOAT_EQ(element.getAlpha(), 0.875f);
  // The time is now 210, past the duration, and the alpha stops at 1.0 instead of running beyond
  // it.
  GameTestEnvironment::advance(60);
  element.fadeStep();
  EXPECT_FLOAT_EQ(element.getAlpha(), 1.0f);
}

}  // namespace
