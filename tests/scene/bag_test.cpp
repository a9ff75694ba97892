// Bags: loading their buttons, showing items a window at a time, scrolling
// and removing items, choosing the command, finding the element under a
// point, clearing, and drawing the background, buttons, items and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/interaction_state.h"
#include "player/game/table_ids.h"
#include "player/scene/bag.h"
#include "player/scene/button_kinds.h"
#include "tests/scene/bag_fixture.h"

namespace {

// A null element gives "none", so a table of expected names can list hits and misses alike.
std::string nameOf(const TElement* element) { return element ? element->getRecord().getName() : "none"; }

// Names are joined in list order with single spaces, so a comparison checks the order as well. An
// empty list gives an empty text.
template <typename T>
std::string namesOf(const std::vector<T*>& elements) {
  std::string text;
  for (const T* element : elements) text += (text.empty() ? "" : " ") + nameOf(element);
  return text;
}

// The picture the button shows now: "on" (selected), "off" or "none".
std::string shownPicture(const TBag& bag, const TDataHandle& record) {
  // The cast is unchecked: the record passed in must be that of a button.
  const auto* button = static_cast<const TButton*>(bag.findElement(record));
  if (!button) return "none";
  // The addresses of the sprites are compared, not their contents, so the answer is right even for
  // buttons that were given no picture files.
  if (button->getSprite() == &button->getActiveSprite()) return "on";
  return button->getSprite() == &button->getInactiveSprite() ? "off" : "?";
}

class BagPagingTest : public BagTest {
 protected:
  // Adds to what is already listed, so two calls in a row make a longer list. The items belong to
  // the fixture; the bag works with pointers to them.
  void fill(int count) {
    for (TItem* listed : items(count)) bag.addItem(listed);
  }
  // This and forwardActive need a loaded bag that has both scroll buttons, as the getters' results
  // are used without a null check.
  bool backActive() const { return bag.getScrollBackButton()->isActive(); }
  bool forwardActive() const { return bag.getScrollForwardButton()->isActive(); }
};

// Each scroll moves the first shown item by the step of 4. From 8 a further step would give 12,
// which is no index of ten items, so the window stays at 8 instead of moving to the last item.
TEST_F(BagPagingTest, FourSlotsShowTenItemsFourAtATimeAndAStepPastTheEndIsRefused) {
  bag.load(inventory(4, 4));
  fill(10);
  const struct {
    const char* step;
    int first;
    const char* active;
    bool back, forward;
  } cases[] = {
      {"", 0, "0 1 2 3", false, true},         {"forward", 4, "4 5 6 7", true, true},
      {"forward", 8, "8 9", true, false},       {"forward", 8, "8 9", true, false},  // 12 is refused
      {"back", 4, "4 5 6 7", true, true},       {"back", 0, "0 1 2 3", false, true},
      {"back", 0, "0 1 2 3", false, true},
  };
  // The rows share one bag and each goes on from where the one before ended, so their order
  // matters.
  for (const auto& c : cases) {
    if (std::string(c.step) == "forward") bag.scroll(false);
    if (std::string(c.step) == "back") bag.scroll(true);
    EXPECT_EQ(bag.getFirstShownItem(), c.first) << c.step;
    EXPECT_EQ(activeItems(), c.active) << c.step << " to " << c.first;
    EXPECT_EQ(backActive(), c.back) << c.step << " to " << c.first;
    EXPECT_EQ(forwardActive(), c.forward) << c.step << " to " << c.first;
  }
  // Slot k shows item first + k.
  bag.scroll(false);
  // The window now starts at 4 and covers 4 to 7. Item 5 is in slot 5 - 4 = 1, item 3 lies before
  // the window and item 8 behind it, so neither of those has a slot.
  EXPECT_EQ(bag.findItemSlot(bag.getItems()[5]->getRecord()), bag.getItemSlots()[1]);
  EXPECT_EQ(bag.findItemSlot(bag.getItems()[3]->getRecord()), nullptr);
  EXPECT_EQ(bag.findItemSlot(bag.getItems()[8]->getRecord()), nullptr);
}

// The window goes back only when the removal leaves its first index past the end of the list. With
// six items shown from 5, removing item 5 leaves indexes 0 to 4, so the start becomes 5 - 4 = 1.
// From 2 the step would give -2, which becomes 0.
TEST_F(BagPagingTest, RemovingTheLastShownItemsGoesBackAStep) {
  bag.load(inventory(4, 4));
  const struct {
    int count;
    int first;
    int removed;
    int expected;
  } cases[] = {
      {10, 8, 9, 8},  // 9 left: item 8 is still there
      {9, 8, 8, 4},   // 8 left: back by the step
      {6, 5, 5, 1},
      {3, 2, 2, 0},   // a step back would be negative
      {1, 0, 0, 0},   // the only item
      {10, 4, 0, 4},  // an item before the window: nothing to go back for
  };
  // Each row empties the bag before filling it, so that its indexes count only its own items.
  for (const auto& c : cases) {
    while (!bag.getItems().empty()) bag.removeItem(bag.getItems().back());
    fill(c.count);
    // The start need not be a multiple of the step: 5 and 2 are accepted as they are.
    bag.setFirstShownItem(c.first);
    ASSERT_EQ(bag.getFirstShownItem(), c.first);
    TItem* removed = bag.getItems()[c.removed];
    // The fixture still owns the item after this; the bag only stops listing it.
    bag.removeItem(removed);
    EXPECT_EQ(bag.getFirstShownItem(), c.expected) << c.count << " items from " << c.first;
    EXPECT_EQ(bag.getItems().size(), static_cast<size_t>(c.count - 1));
    // The window shows the items from the new first one.
    if (c.count > 1) {
      // The row with a single item leaves an empty list, which has no item to look at.
      EXPECT_TRUE(bag.getItems()[c.expected]->isActive());
    }
  }
  // An item the bag does not list changes nothing.
  fill(10);
  // Starting at 8 makes a wrong step back visible: it would give 4.
  bag.setFirstShownItem(8);
  bag.removeItem(item("Stranger"));
  EXPECT_EQ(bag.getFirstShownItem(), 8);
}

// An index outside the list goes to 0 and is not moved to the nearest valid one: 10 of ten items
// shows "0 1 2 3", not "9". This differs from scroll, which stays where it is when the step leads
// outside.
TEST_F(BagPagingTest, TheFirstShownItemMustBeAnIndexOfTheItems) {
  bag.load(inventory(4, 4));
  fill(10);
  const struct {
    int index;
    int first;
    const char* active;
  } cases[] = {{3, 3, "3 4 5 6"}, {9, 9, "9"}, {10, 0, "0 1 2 3"}, {-1, 0, "0 1 2 3"}, {-4, 0, "0 1 2 3"}};
  for (const auto& c : cases) {
    // The window is moved to 5 first, so that a refused index which left the window alone would
    // show as 5 and not pass for the expected 0.
    bag.setFirstShownItem(5);
    bag.setFirstShownItem(c.index);
    EXPECT_EQ(bag.getFirstShownItem(), c.first) << c.index;
    EXPECT_EQ(activeItems(), c.active) << c.index;
    EXPECT_EQ(backActive(), c.first > 0) << c.index;
  }
}

TEST_F(BagPagingTest, TheForwardButtonWaitsOnlyWhenItemsAreLeftToShow) {
  bag.load(inventory(4, 4));
  // Nothing listed counts as everything shown.
  EXPECT_FALSE(forwardActive());
  // With no items even index 4 is outside the list, so scrolling leaves the start at 0.
  bag.scroll(false);
  EXPECT_EQ(bag.getFirstShownItem(), 0);
  fill(4);
  EXPECT_FALSE(forwardActive());
  // Four items just fill the four slots; the fifth is the first one left over and turns the
  // forward button on.
  fill(1);
  EXPECT_TRUE(forwardActive());

  // With every slot disabled nothing is shown: the items wait behind the
  // forward button.
  for (TItemSlotButton* slot : bag.getItemSlots()) enableWhen(slot->getRecord(), false);
  // The new conditions exist only in the records until the bag evaluates them here. The items are
  // then placed again with no slot to go to.
  bag.updateConditions();
  EXPECT_EQ(bag.getEnabledSlots(), 0);
  EXPECT_EQ(activeItems(), "");
  EXPECT_TRUE(forwardActive());

  // A scroll button's own condition holds it back.
  const TDataHandle forwardOn = enableWhen(bag.getScrollForwardButton()->getRecord(), false);
  // Placing the items is enough to evaluate the scroll button's own condition again;
  // updateConditions is not needed for it. Items must be waiting and the condition must hold for
  // the button to be active.
  bag.placeItems();
  EXPECT_FALSE(forwardActive());
  forwardOn.setBool(kElemConditionInitialValue, true);
  bag.placeItems();
  EXPECT_TRUE(forwardActive());
}

TEST_F(BagTest, AnItemIsListedOnceAndTakesTheBagsAlpha) {
  bag.load(inventory());
  // The target is a percentage and a duration of 0 applies it at once, so an item added afterwards
  // starts at 0.25.
  bag.fadeTo(25, 0);
  TItem* key = item("Key");
  bag.addItem(key);
  EXPECT_FLOAT_EQ(key->getAlpha(), 0.25f);
  // A second item object on the same record counts as the same item: the bag compares records, not
  // addresses. An item with an empty record and a null pointer are left out too.
  TItem copy(key->getRecord(), controller.get());
  bag.addItem(&copy);
  TItem nothing{TDataHandle(), controller.get()};
  bag.addItem(&nothing);
  bag.addItem(nullptr);
  EXPECT_EQ(bag.getItems(), std::vector<TItem*>{key});
}

// Nine buttons are made, but three are not kept: the one of the unknown kind 7, and the first back
// and first forward button, whose places the later ones take.
TEST_F(BagTest, LoadMakesAButtonOfEachKnownKindAndTheLastScrollButtonOfAKindWins) {
  const TDataHandle record = bagRecord("Panel");
  // Made in object order.
  const std::pair<const char*, int> made[] = {{"Slot", 0},     {"Back1", 1}, {"Forward1", 2},
                                              {"Look", 3},     {"Act", 4},   {"Odd", 7},
                                              {"Back2", 1},    {"Forward2", 2}, {"Take", 3}};
  std::vector<TDataHandle> left;
  for (const auto& [name, kind] : made) {
    const TDataHandle listed = button(record, name, kind, TRect(0, 0, 9, 9));
    // Collects the records expected to be missing: Back1 and Forward1 by the last character of
    // their names, and Odd by its kind.
    if (kind == 7 || std::string(name).back() == '1') left.push_back(listed);
  }
  bag.load(record);
  // The clickable list is grouped by kind, not by creation: commands, then actions, then back,
  // then forward. Take, made last, therefore stands second. Item slots are not in it.
  EXPECT_EQ(namesOf(bag.getClickableButtons()), "Look Take Act Back2 Forward2");
  EXPECT_EQ(namesOf(bag.getCommandButtons()), "Look Take");
  EXPECT_EQ(namesOf(bag.getActionButtons()), "Act");
  EXPECT_EQ(namesOf(bag.getItemSlots()), "Slot");
  EXPECT_TRUE(bag.getScrollBackButton()->isBack());
  EXPECT_FALSE(bag.getScrollForwardButton()->isBack());
  ASSERT_EQ(left.size(), 3u);
  // The replaced scroll buttons must not be reachable by their records either, not merely be
  // absent from the lists.
  for (const TDataHandle& missing : left) EXPECT_EQ(bag.findElement(missing), nullptr) << missing.getName();
  // Loading another record replaces every button.
  const TDataHandle other = bagRecord("Other");
  button(other, "Use", 3, TRect(0, 0, 9, 9));
  bag.load(other);
  EXPECT_EQ(namesOf(bag.getClickableButtons()), "Use");
  EXPECT_TRUE(bag.getItemSlots().empty());
  EXPECT_EQ(bag.getScrollBackButton(), nullptr);
  EXPECT_EQ(bag.getScrollForwardButton(), nullptr);
}

TEST_F(BagTest, TheBagIsHitInsideItsBackgroundOrItsBorderWhereverItIsPlaced) {
  const TDataHandle framed = bagRecord("Framed", "", 300, 100);
  // The border is a triangle relative to the bag. Screen point (280, 370) is (180, 70) in the bag,
  // beyond the slanted side from (200, 0) to (0, 80), while (110, 310) is (10, 10) and inside.
  framed.setPointList(kElemBagBorder, {TPoint(0, 0), TPoint(200, 0), TPoint(0, 80)});
  const TDataHandle plain = bagRecord("Plain", "", 300, 100);
  const struct {
    TPoint point;  // on the screen; the bag stands at (100, 300)
    bool framed, plain;
  } cases[] = {
      {TPoint(110, 310), true, true},    {TPoint(280, 370), false, true},  // inside the rect only
      {TPoint(399, 399), false, true},   {TPoint(400, 399), false, false},
      {TPoint(99, 310), false, false},   {TPoint(100, 300), true, true},
  };
  for (const bool withBorder : {true, false}) {
    bag.load(withBorder ? framed : plain);
    // Places the bag on the screen, which is what containsPoint goes by. The rectangle from the
    // record, read by getRect at the end, stays at (0, 0). A width of 300 from x 100 ends at 399,
    // so 400 is outside.
    bag.setRect(100, 300, 300, 100);
    for (const auto& c : cases) {
      EXPECT_EQ(bag.containsPoint(c.point), withBorder ? c.framed : c.plain)
          << c.point.x << "," << c.point.y << (withBorder ? " framed" : " plain");
    }
  }
  // The plain bag was loaded after the framed one: no border is left over.
  EXPECT_EQ(bag.getRect(), TRect(0, 0, 299, 99));
  bag.setVisible(false);
  EXPECT_FALSE(bag.containsPoint(TPoint(110, 310)));
}

// Screen point (115, 415) is (15, 15) in the bag, inside both Look and slot 0, and the button
// wins. At (50, 50) only slot 0 is hit and its item is returned; at (100, 50) the slot is empty,
// so the slot itself is.
TEST_F(BagTest, ElementAtFindsButtonsFirstThenTheItemOfASlotOrTheEmptySlot) {
  const TDataHandle record = bagRecord("Inventory");
  button(record, "Slot0", 0, TRect(10, 10, 59, 59));
  button(record, "Slot1", 0, TRect(70, 10, 119, 59));
  button(record, "Look", 3, TRect(0, 0, 29, 29));  // over a corner of slot 0
  const TDataHandle shut = button(record, "Shut", 4, TRect(130, 10, 179, 59));
  enableWhen(shut, false);
  bag.load(record);
  bag.addItem(item("Key"));
  bag.setRect(100, 400, 640, 80);
  const struct {
    TPoint point;
    const char* found;
  } cases[] = {
      {TPoint(115, 415), "Look"},  {TPoint(150, 450), "Key"},  {TPoint(200, 450), "Slot1"},
      {TPoint(250, 450), "none"},  // a disabled button is not hit
      {TPoint(5, 5), "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(nameOf(bag.elementAt(c.point)), c.found) << c.point.x << "," << c.point.y;
  // Looking up by record also finds a disabled button, which elementAt passes over. Once the bag
  // is hidden both find nothing.
  EXPECT_EQ(nameOf(bag.findElement(shut)), "Shut");
  bag.setVisible(false);
  EXPECT_EQ(bag.elementAt(TPoint(115, 415)), nullptr);
  EXPECT_EQ(bag.findElement(shut), nullptr);
}

// The constructor only makes the records. Each test loads the bag itself, so that it can first add
// conditions or cursors or take the standard command away.
class BagCommandTest : public BagTest {
 protected:
  BagCommandTest() {
    record = bagRecord("Interface");
    walk = button(record, "Walk", 3, TRect(0, 0, 39, 39));
    look = button(record, "Look", 3, TRect(50, 0, 89, 39));
    take = button(record, "Take", 3, TRect(100, 0, 139, 39));
    controller->getAdventure().setLink(record, kElemBagStandardCommand, walk);
  }
  // The three words stand for Walk, Look and Take in that order.
  std::string pictures() const {
    return shownPicture(bag, walk) + " " + shownPicture(bag, look) + " " + shownPicture(bag, take);
  }

  TDataHandle record, walk, look, take;
};

TEST_F(BagCommandTest, TheStandardCommandIsChosenOnLoadAndACommandOfTheBagWhenSelected) {
  // Each command shows a cursor of its own, reached by the command's key.
  TCursorManager* cursor = controller->getCursorLayer();
  // Registers a cursor and ties it to the command through their object ids. The id returned is
  // what getCurrentCursorKey is compared with.
  const auto commandCursor = [&](const TDataHandle& command, const char* name) {
    const TDataHandle made = create(table::kCursors, root(), kElemGameCursors, name);
    made.setNamedSpriteList(kElemCursorSpritesActive, {TNamedSprite(std::string(name) + ".png")});
    made.setNamedSpriteList(kElemCursorSpritesInActive, {TNamedSprite(std::string(name) + ".png")});
    cursor->addCursor(made);
    cursor->addCommandKey(made.getKey().objectId, command.getKey().objectId);
    return made.getKey().objectId;
  };
  // The cursors are added before load because loading already selects Walk and must find its
  // cursor. Look gets none, as it is not selected here.
  const int walkCursor = commandCursor(walk, "WalkCursor");
  const int takeCursor = commandCursor(take, "TakeCursor");
  bag.load(record);
  EXPECT_EQ(bag.getActiveCommand(), walk);
  EXPECT_EQ(pictures(), "on off off");
  EXPECT_EQ(cursor->getCurrentCursorKey(), walkCursor);

  bag.selectCommand(take);
  EXPECT_EQ(bag.getActiveCommand(), take);
  EXPECT_EQ(pictures(), "off off on");
  EXPECT_EQ(cursor->getCurrentCursorKey(), takeCursor);

  // A record that is no command of the bag: nothing is shown selected and
  // the command stays.
  bag.selectCommand(store);
  // The shown selection and the active command can thus differ: every button is deselected
  // although Take stays active, until a command is selected again.
  EXPECT_EQ(bag.getActiveCommand(), take);
  EXPECT_EQ(pictures(), "off off off");

  bag.selectStandardCommand();
  EXPECT_EQ(bag.getActiveCommand(), walk);
  EXPECT_EQ(pictures(), "on off off");
}

TEST_F(BagCommandTest, ADisabledCommandHandsTheSelectionToTheNextEnabledOneAfterIt) {
  // The conditions start out true and are part of the records before the load; the test later only
  // changes their values.
  const TDataHandle walkOn = enableWhen(walk, true);
  const TDataHandle lookOn = enableWhen(look, true);
  const TDataHandle takeOn = enableWhen(take, true);
  bag.load(record);
  bag.selectCommand(look);
  const struct {
    TDataHandle condition;
    const char* active;
  } cases[] = {
      {lookOn, "Take"},  // the one after it
      {takeOn, "Walk"},  // wrapping round
      {walkOn, "Walk"},  // none is enabled: it stays
  };
  // The rows build on each other: Look is off, then Take as well, then Walk as well. After the
  // last row no command is enabled, and Walk stays active although disabled.
  for (const auto& c : cases) {
    c.condition.setBool(kElemConditionInitialValue, false);
    bag.updateConditions();
    EXPECT_EQ(bag.getActiveCommand().getName(), c.active);
  }
  // The disabled active command hands on as soon as another is enabled.
  lookOn.setBool(kElemConditionInitialValue, true);
  bag.updateConditions();
  EXPECT_EQ(bag.getActiveCommand(), look);
  bag.selectNextCommand();
  EXPECT_EQ(bag.getActiveCommand(), look);  // no other is enabled
  walkOn.setBool(kElemConditionInitialValue, true);
  // Enabling Walk does not take the selection from Look, since the active command is replaced only
  // when it is disabled itself.
  bag.updateConditions();
  EXPECT_EQ(bag.getActiveCommand(), look);
  // The search starts after Look, skips the disabled Take and wraps round to Walk.
  bag.selectNextCommand();
  EXPECT_EQ(bag.getActiveCommand(), walk);  // past the disabled one
  EXPECT_EQ(pictures(), "on off off");
}

// The search for the next command starts from the active one. Without one it selects nothing,
// although all three commands are enabled.
TEST_F(BagCommandTest, WithoutAStandardCommandNoneIsActiveAndNoneIsNext) {
  record.removeLink(kElemBagStandardCommand);
  bag.load(record);
  EXPECT_TRUE(bag.getActiveCommand().isEmpty());
  bag.selectNextCommand();
  EXPECT_TRUE(bag.getActiveCommand().isEmpty());
  EXPECT_EQ(pictures(), "off off off");
}

TEST_F(BagTest, ClearingLetsTheHoveredButtonHearItsLeaveBeforeItGoes) {
  const TDataHandle record = bagRecord("Interface");
  const TDataHandle look = button(record, "Look", 3, TRect(0, 0, 39, 39));
  action(look, kElemButtonActions, "LeaveLook", 2);
  bag.load(record);
  bag.addItem(item("Key"));
  TInteractionState& state = controller->getInteraction();
  TElement* hovered = bag.findElement(look);
  // Both the hovered and the saved element now refer to a button that clear is about to remove.
  // Either would be left pointing at a destroyed button if clear did not reset it.
  state.setHoverElement(hovered);
  state.saveHover();
  // Forgets the actions started so far, so that the list holds only what clear starts.
  started().clear();

  bag.clear();
  EXPECT_EQ(started(), std::vector<std::string>{"LeaveLook"});
  EXPECT_EQ(state.getHoverElement(), nullptr);
  EXPECT_EQ(state.getSavedElement(), nullptr);
  EXPECT_TRUE(bag.getClickableButtons().empty());
  EXPECT_TRUE(bag.getActiveCommand().isEmpty());
  EXPECT_EQ(bag.getItems().size(), 1u);  // the items stay
}

TEST_F(BagTest, UnloadingDisablesTheButtonsAndItemsUntilTheConditionsAreTakenAgain) {
  const TDataHandle record = inventory(2, 2);
  button(record, "Look", 3, TRect(300, 0, 339, 39));
  bag.load(record);
  // Three items for two slots leave one waiting, which is why the forward button is expected to be
  // active again at the end.
  for (TItem* listed : items(3)) bag.addItem(listed);
  ASSERT_EQ(activeItems(), "0 1");
  // Unlike clear, this keeps the buttons in the bag and only makes them inactive, so
  // updateConditions can bring them back without another load.
  bag.unload();
  for (const TButton* button : bag.getClickableButtons()) EXPECT_FALSE(button->isActive()) << nameOf(button);
  EXPECT_EQ(activeItems(), "");
  bag.updateConditions();
  EXPECT_TRUE(bag.getCommandButtons()[0]->isActive());
  EXPECT_TRUE(bag.getScrollForwardButton()->isActive());
  EXPECT_EQ(activeItems(), "0 1");
}

// The half widths are rounded down separately. The rectangle from 100 to 299 is 200 wide: 100 +
// 100 - 25 = 175 for a text of 50 and also of 51. From 100 to 298 it is 199 wide: 100 + 99 - 25 =
// 174. A text that is too wide is not held at the left edge.
TEST(BagTextTest, TheActionTextIsCentredOnTheTopOfItsRectangle) {
  const struct {
    TRect rect;
    int width;
    TPoint at;
  } cases[] = {
      {TRect(100, 400, 299, 419), 50, TPoint(175, 400)},
      {TRect(100, 400, 299, 419), 51, TPoint(175, 400)},
      {TRect(100, 400, 298, 419), 50, TPoint(174, 400)},
      {TRect(0, 10, 99, 30), 0, TPoint(50, 10)},
      {TRect(0, 10, 99, 30), 300, TPoint(-100, 10)},  // wider than the rectangle
  };
  for (const auto& c : cases) EXPECT_EQ(bagTextPosition(c.rect, c.width), c.at) << c.width;
}

// A side of -1 counts as missing, while 0 is a valid side, so the rectangle of four zeros counts.
// An incomplete rectangle is still returned by getTextRect as the record has it.
TEST_F(BagTest, TheTextRectangleCountsOnlyWithAllFourSides) {
  const struct {
    TRect rect;
    bool has;
  } cases[] = {{TRect(100, 400, 299, 419), true}, {TRect(-1, 400, 299, 419), false},
               {TRect(100, 400, 299, -1), false}, {TRect(0, 0, 0, 0), true}};
  for (const auto& c : cases) {
    const TDataHandle record = bagRecord("Texted");
    record.setRect(kElemBagTextRect, c.rect);
    bag.load(record);
    EXPECT_EQ(bag.hasTextRect(), c.has);
    EXPECT_EQ(bag.getTextRect(), c.rect);
  }
}

TEST_F(BagTest, DrawingShowsTheBackgroundTheButtonsAndTheShownItemsInTheirSlotsAtTheBagsAlpha) {
  const TDataHandle record = bagRecord("Inventory", picture("bag.png", 640, 80, 0x303030, 0x303030));
  const TRect lookArea(10, 20, 49, 59);
  const TRect takeArea(60, 20, 99, 59);
  const TRect hiddenArea(110, 20, 149, 59);
  const std::string on = picture("on.png", 40, 40, 0xFF0000, 0xFF0000);
  const std::string off = picture("off.png", 40, 40, 0x0000FF, 0x0000FF);
  const TDataHandle look = button(record, "Look", 3, lookArea);
  const TDataHandle take = button(record, "Take", 3, takeArea);
  const TDataHandle hidden = button(record, "Hidden", 4, hiddenArea);
  for (const auto& [shown, area] : {std::pair{look, lookArea}, {take, takeArea}, {hidden, hiddenArea}}) {
    showButton(shown, area, on, off);
  }
  // The disabled button has pictures like the others, so its absence from the draws can only come
  // from its condition.
  enableWhen(hidden, false);
  controller->getAdventure().setLink(record, kElemBagStandardCommand, look);
  const TRect slotArea(200, 20, 239, 59);
  const TDataHandle framedSlot = button(record, "Slot0", 0, slotArea);
  showButton(framedSlot, slotArea, on, picture("frame.png", 40, 40, 0x00FF00, 0x00FF00));
  // This slot has no picture and causes no draw of its own, which leaves six draws: background,
  // two commands, one slot and two items.
  button(record, "Slot1", 0, TRect(250, 20, 289, 59));
  bag.load(record);
  const std::string key = picture("key.png", 20, 10, 0xFFFF00, 0xFFFF00);
  // There are two slots for three items, so Rope is listed but neither active nor drawn.
  for (const char* name : {"Key", "Coin", "Rope"}) bag.addItem(item(name, key, 20, 10));
  bag.setRect(0, 400, 640, 80);
  // A fade from full alpha to 0 over 1000, taken halfway at 500, gives the 0.5 expected of the
  // background, the commands and the items.
  bag.fadeTo(0, 1000);
  GameTestEnvironment::advance(500);

  env.device().clearCalls();
  bag.draw();
  const auto draws = env.device().callsNamed("drawSprite");
  // The first pixel is enough because the pictures are flat. The image's layout tells whether red
  // or blue comes first in memory.
  const auto colourOf = [this](const TRecordedCall& call) {
    const TRecordedImage* image = env.device().imageById(call.image);
    if (!image || image->pixels.size() < 3) return 0u;
    const uint8_t* p = image->pixels.data();
    return image->layout.redFirst ? uint32_t{p[0]} << 16 | p[1] << 8 | p[2] : uint32_t{p[2]} << 16 | p[1] << 8 | p[0];
  };
  const struct {
    TRect destination;
    float alpha;
    uint32_t colour;
  } expected[] = {
      {TRect(0, 400, 639, 479), 0.5f, 0x303030},    // the background
      {TRect(10, 420, 49, 459), 0.5f, 0xFF0000},    // the selected command
      {TRect(60, 420, 99, 459), 0.5f, 0x0000FF},    // the other command; the disabled button not at all
      {TRect(200, 420, 239, 459), 1.0f, 0x00FF00},  // a slot keeps its own alpha
      {TRect(210, 435, 229, 444), 0.5f, 0xFFFF00},  // items centred in the slots
      {TRect(260, 435, 279, 444), 0.5f, 0xFFFF00},
  };
  // The count is asserted first because the loop indexes both lists together. Comparing by
  // position also fixes the drawing order, with the items last, over their slots.
  ASSERT_EQ(draws.size(), std::size(expected));
  for (size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(draws[i].destination, expected[i].destination) << i;
    EXPECT_FLOAT_EQ(draws[i].alpha, expected[i].alpha) << i;
    EXPECT_EQ(colourOf(draws[i]), expected[i].colour) << i;
  }
  EXPECT_FALSE(bag.getItems()[2]->isActive());

  // Hidden or without a record, nothing is drawn.
  env.device().clearCalls();
  bag.setVisible(false);
  bag.draw();
  // A bag that never got a game or a record must be able to draw without either.
  TBag empty;
  empty.draw();
  EXPECT_EQ(env.device().countOf("drawSprite"), 0);
}

}  // namespace
