// Buttons: enabled by their conditions, hit by their polygons, the picture
// shown when selected, letting go of their animations, what clicks on
// command and scroll buttons do, and the command texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/languages.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/scene/button.h"
#include "player/scene/button_helpers.h"
#include "player/scene/button_kinds.h"
#include "tests/scene/bag_fixture.h"

namespace {

// Tests either build a button straight from its record, with no bag loaded, or load the bag and
// take the button from it when the click has to change the bag.
class ButtonTest : public BagTest {
 protected:
  ButtonTest() { record = bagRecord("Interface"); }
  TInteraction interaction(TInteractionKind kind) {
    TInteraction made;
    made.kind = kind;
    // The command is read when the interaction is made, so it is the one active before the click.
    // The same bag serves as command bag and as item bag.
    made.command = bag.getActiveCommand();
    made.screen = &controller->getScreen();
    made.commandBag = &bag;
    made.itemBag = &bag;
    return made;
  }

  TDataHandle record;
};

TEST_F(ButtonTest, AButtonIsEnabledByItsConditionAndIsHitOnlyThen) {
  enum Condition { kNone, kHolds, kFails };
  const struct {
    Condition condition;
    bool negated;
    bool active;
  } cases[] = {
      {kNone, false, true}, {kHolds, false, true}, {kFails, false, false}, {kFails, true, true}, {kHolds, true, false},
  };
  for (const auto& c : cases) {
    const TDataHandle made = button(record, "Look", 4, TRect(10, 10, 49, 29));
    if (c.condition != kNone) enableWhen(made, c.condition == kHolds);
    // Condition and negation must be in the record before the button is made, as its constructor
    // already decides whether it is active. A failing condition that is negated enables the
    // button.
    made.setBool(kElemButtonConditionNegate, c.negated);
    const TButton look(made);
    EXPECT_EQ(look.isActive(), c.active) << c.condition << " " << c.negated;
    EXPECT_EQ(look.containsPoint(TPoint(20, 20)), c.active);
    EXPECT_FALSE(look.containsPoint(TPoint(50, 20)));
    // Not selected: the inactive picture, and no animation without one.
    EXPECT_EQ(look.getSprite(), &look.getInactiveSprite());
    EXPECT_EQ(look.getCurrentAnimation(), nullptr);
    EXPECT_EQ(look.getPosition(), TPoint(-1, -1));
  }
  // Without a polygon there is nothing to hit.
  const TButton bare(button(record, "Bare", 4));
  // An active button is still never hit when its record has no polygon, here because the default
  // area is empty.
  EXPECT_TRUE(bare.isActive());
  for (const TPoint& p : {TPoint(0, 0), TPoint(5, 5), TPoint(320, 240)}) EXPECT_FALSE(bare.containsPoint(p));
}

TEST_F(ButtonTest, SelectingShowsTheActivePicture) {
  // Selecting works on the button alone; it needs no bag and changes no active command.
  TButton look(button(record, "Look", 3, TRect(0, 0, 9, 9)));
  look.setSelected(true);
  EXPECT_EQ(look.getSprite(), &look.getActiveSprite());
  look.setSelected(false);
  EXPECT_EQ(look.getSprite(), &look.getInactiveSprite());
}

TEST_F(ButtonTest, ReleasingGraphicsLetsGoOfEachAnimationOnceAndDisablesTheButton) {
  const TDataHandle made = button(record, "Glow", 4, TRect(0, 0, 9, 9));
  const TDataHandle own = create(table::kAnimations, made, kElemButtonAnimations, "Shine");
  // Animations of other records: stopping them takes them off no button.
  const TDataHandle lamp = object(store, "Lamp", 0, TRect(0, 0, 9, 9));
  const TDataHandle other = create(table::kAnimations, lamp, kElemObjectAnimations, "Sparks");
  const TDataHandle more = create(table::kAnimations, lamp, kElemObjectAnimations, "Smoke");
  // The animations are declared before the button and so outlive it. The button refers to them by
  // address.
  TRunningAnimation shine(own), sparks(other), smoke(more);
  TButton glow(made);

  // No current animation, two further ones.
  glow.attachAnimation(&sparks);
  glow.attachAnimation(&smoke);
  ASSERT_EQ(glow.getFurtherAnimations().size(), 2u);
  // Sparks and Smoke hang from the lamp's record, so stopping them does not shorten this button's
  // list. Releasing has to empty the list itself and still reach both.
  glow.releaseGraphics();
  EXPECT_EQ(glow.getCurrentAnimation(), nullptr);
  EXPECT_TRUE(glow.getFurtherAnimations().empty());
  EXPECT_FALSE(glow.isActive());

  // A current animation and a further one.
  glow.setActive(true);
  // The release before had disabled the button, and a disabled one has no current animation, so it
  // was made active again first.
  glow.attachAnimation(&sparks);
  glow.setCurrentAnimation(&shine);
  glow.releaseGraphics();
  EXPECT_EQ(glow.getCurrentAnimation(), nullptr);
  EXPECT_TRUE(glow.getFurtherAnimations().empty());
  EXPECT_FALSE(glow.isActive());
}

TEST_F(ButtonTest, AButtonsAnimationIsNeverBothItsCurrentAndAFurtherOne) {
  const TDataHandle made = button(record, "Glow", 4, TRect(0, 0, 9, 9));
  const TDataHandle own = create(table::kAnimations, made, kElemButtonAnimations, "Shine");
  made.setLink(kElemButtonAnimation, own);
  TRunningAnimation shine(own);
  TButton glow(made);
  // Attached as it starts (a button's animation is no ObjectAnimation),
  // then made current by the button.
  glow.attachAnimation(&shine);
  ASSERT_EQ(glow.getFurtherAnimations().size(), 1u);
  // Making it current takes it out of the further animations, where attaching had put it.
  glow.setCurrentAnimation(&shine);
  EXPECT_TRUE(glow.getFurtherAnimations().empty());
  // Neither adding nor attaching may list the current animation a second time.
  glow.addAnimation(&shine);
  glow.attachAnimation(&shine);
  EXPECT_TRUE(glow.getFurtherAnimations().empty());
  EXPECT_EQ(glow.getCurrentAnimation(), &shine);
  // Disabled, it has none.
  glow.setActive(false);
  EXPECT_EQ(glow.getCurrentAnimation(), nullptr);
  EXPECT_TRUE(glow.getFurtherAnimations().empty());
}

// Selecting the command and running the button's actions are separate: a right click starts its
// action but leaves Walk active, and entering does the same.
TEST_F(ButtonTest, ACommandButtonIsSelectedByEveryClickButARightOneAndStillRunsItsActions) {
  const TDataHandle walk = button(record, "Walk", 3, TRect(0, 0, 39, 39));
  const TDataHandle use = button(record, "Use", 3, TRect(50, 0, 89, 39));
  controller->getAdventure().setLink(record, kElemBagStandardCommand, walk);
  action(use, kElemButtonActions, "UseClicked", 7);
  action(use, kElemButtonActions, "UseRightClicked", 16);
  action(use, kElemButtonActions, "UseEntered", 1);
  const struct {
    TInteractionKind kind;
    bool selects;
    const char* started;
  } cases[] = {
      {kInteractionLeftClick, true, "UseClicked"},      {kInteractionDoubleClick, true, "UseClicked"},
      {kInteractionLongPress, true, "UseClicked"},      {kInteractionRightClick, false, "UseRightClicked"},
      {kInteractionEnter, false, "UseEntered"},
  };
  for (const auto& c : cases) {
    // Loading again makes Walk the active command for each row. It also replaces the buttons, so
    // the pointer to Use has to be fetched anew each time.
    bag.load(record);
    auto* useButton = static_cast<TCommandButton*>(bag.findElement(use));
    ASSERT_NE(useButton, nullptr);
    EXPECT_FALSE(useButton->isStandard());
    // Drops what earlier rows started, so that exactly one action is expected here.
    started().clear();
    TInteraction asked = interaction(c.kind);
    useButton->handleInteraction(asked, controller.get());
    EXPECT_EQ(bag.getActiveCommand(), c.selects ? use : walk) << c.kind;
    EXPECT_EQ(started(), std::vector<std::string>{c.started}) << c.kind;
  }
  EXPECT_TRUE(static_cast<TCommandButton*>(bag.findElement(walk))->isStandard());
}

// The clicks add up over the rows: forward to 4, then 8, where the double click scrolls one step
// only, and back to 4. Entering, or a click without an item bag, leaves it at 4, and the last
// click returns to 0.
TEST_F(ButtonTest, AScrollButtonScrollsTheItemBagOfTheInteraction) {
  bag.load(inventory(4, 4));
  for (TItem* listed : items(10)) bag.addItem(listed);
  TScrollButton* back = bag.getScrollBackButton();
  TScrollButton* forward = bag.getScrollForwardButton();
  const struct {
    TScrollButton* button;
    TInteractionKind kind;
    bool withBag;
    int first;
  } cases[] = {
      {forward, kInteractionLeftClick, true, 4}, {forward, kInteractionRightClick, true, 4},
      {forward, kInteractionDoubleClick, true, 8}, {back, kInteractionLongPress, true, 4},
      {back, kInteractionEnter, true, 4},        {back, kInteractionLeftClick, false, 4},
      {back, kInteractionLeftClick, true, 0},
  };
  for (const auto& c : cases) {
    // Each row gets a fresh interaction, so taking the item bag away affects that row alone.
    TInteraction asked = interaction(c.kind);
    if (!c.withBag) asked.itemBag = nullptr;
    c.button->handleInteraction(asked, controller.get());
    EXPECT_EQ(bag.getFirstShownItem(), c.first) << c.kind << (c.button->isBack() ? " back" : " forward");
  }
}

TEST_F(ButtonTest, TheCommandTextsAreInTheCurrentLanguage) {
  const TDataHandle english = create(table::kLanguages, root(), kElemGameLanguages, "English");
  const TDataHandle use = button(record, "Use", 3);
  const TDataHandle conjunction = create(table::kTexts, use, kElemButtonConjunction, "UseWith");
  // The name's text is reached through the button's link, while the conjunction has to be created.
  // Look gets none below, and its conjunction is then an empty text.
  for (const auto& [text, said] : {std::pair{use.getLinkTarget(kElemButtonName), "Use"}, {conjunction, "with"}}) {
    const TDataHandle entry = create(table::kTextLanguages, text, kElemTextAll, "en");
    entry.setLink(kElemTextLanguageLanguage, english);
    entry.setString(kElemTextLanguageText, said);
  }
  setCurrentLanguage(english);
  EXPECT_EQ(buttonNameText(use), "Use");
  EXPECT_EQ(buttonConjunctionText(use), "with");
  const TDataHandle look = button(record, "Look", 3);
  EXPECT_EQ(buttonConjunctionText(look), "");
  EXPECT_EQ(buttonNameText(TDataHandle()), "");
  EXPECT_EQ(buttonConjunctionText(TDataHandle()), "");
  // The current language is shared by the whole program. Without the reset, later tests would keep
  // a language record of this test's game.
  resetCurrentLanguageForTests();

  // The answer comes from the link in the bag's record alone; no bag is loaded in this test.
  controller->getAdventure().setLink(record, kElemBagStandardCommand, look);
  EXPECT_TRUE(isStandardCommandButton(look));
  EXPECT_FALSE(isStandardCommandButton(use));
}

}  // namespace
