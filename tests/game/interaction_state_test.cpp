// The interaction state: hover enter and leave, the command's use mode,
// the held item and the dragged cursor, the action text, the destination
// replayed on arrival and kept in the Game root, and forgetting elements
// before they are deleted.
#include "player/game/interaction_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/action_part_commands.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/game/languages.h"
#include "player/game/table_ids.h"
#include "player/scene/bag.h"
#include "player/scene/item.h"
#include "player/scene/person.h"
#include "player/scene/scene_object.h"
#include "player/scene/screen.h"
#include "tests/scene/scene_fixture.h"

namespace {

// A room with a door and a window, a store of two items, and an interface
// bag with the commands Walk (standard), Use and Look.
class InteractionStateTest : public SceneTest {
 protected:
  // Creates records but no persons. A test that needs a second person adds its record first and
  // then calls heroInRoom, which builds the persons from the records there are.
  InteractionStateTest() {
    // The language comes first, because say links each wording to it.
    english = create(table::kLanguages, root(), kElemGameLanguages, "English");
    setCurrentLanguage(english);
    room = screen("Room");
    hall = screen("Hall");
    menu = screen("Menu");
    menu.setBool(kElemScreenMenu, true);
    door = object(room, "Door", 300, TRect(100, 100, 199, 299), TPoint(150, 310));
    window = object(room, "Window", 100, TRect(300, 100, 399, 199));
    // An empty rectangle with a foot point: heroInRoom takes this object as the hero's start,
    // which puts the hero at (320, 400).
    start = object(room, "Start", 0, TRect(0, 0, 0, 0), TPoint(320, 400));
    const TDataHandle store = screen("Store");
    key = object(store, "Key", 0, TRect(0, 0, 9, 9));
    stone = object(store, "Stone", 0, TRect(0, 0, 9, 9));
    // Stone gets no wording on purpose. The action text then has to fall back to the record's
    // name, "Stone" with a capital.
    say(door.getLinkTarget(kElemObjectName), "door");
    say(window.getLinkTarget(kElemObjectName), "window");
    say(key.getLinkTarget(kElemObjectName), "key");
    // The last argument is the event that starts the action: 1 for enter, 2 for leave, 7 for a
    // left click and 16 for a right click. The action names repeat this, so a list of started
    // names reads as the sequence of events.
    for (const TDataHandle& record : {door, window}) {
      action(record, kElemObjectActions, record.getName() + " enter", 1);
      action(record, kElemObjectActions, record.getName() + " leave", 2);
      action(record, kElemObjectActions, record.getName() + " click", 7);
      action(record, kElemObjectActions, record.getName() + " right", 16);
    }

    bagRecord = create(table::kBags, root(), kElemBagLinks, "Interface");
    walk = command("Walk", "Walk to", "");
    use = command("Use", "Use", "with");
    look = command("Look", "Look at", "");
    // The standard command is a link of the adventure record, not of the bag. The walk target test
    // depends on it being Walk.
    controller->getAdventure().setLink(bagRecord, kElemBagStandardCommand, walk);
  }
  // The current language is global state and would otherwise still refer to a record of the
  // finished test.
  ~InteractionStateTest() override { resetCurrentLanguageForTests(); }

  // Adds an English entry below a text record. Names are reached through the link target of the
  // name field, so the object or button must have its text record by then.
  void say(const TDataHandle& text, const std::string& wording) {
    const TDataHandle entry = create(table::kTextLanguages, text, kElemTextAll, "en");
    entry.setLink(kElemTextLanguageLanguage, english);
    entry.setString(kElemTextLanguageText, wording);
  }
  TDataHandle command(const std::string& name, const std::string& shown, const std::string& conjunction) {
    const TDataHandle made = create(table::kButtons, bagRecord, kElemBagButtons, name);
    made.setInt(kElemButtonAction, 3);
    say(made.getLinkTarget(kElemButtonName), shown);
    // Without a conjunction text the action text leaves its place empty, as the two spaces in
    // "Look at key  door" show.
    if (!conjunction.empty()) say(create(table::kTexts, made, kElemButtonConjunction, name + "With"), conjunction);
    return made;
  }
  // The hero stands in the room, the current person, with the interface
  // bag; the room is the current screen.  With a picture file the hero
  // stands as that picture (see stand).
  TPerson& heroInRoom(bool withInterface = true, const std::string& picture = "") {
    // The hero's record, with its picture if one is given, is complete before makePersons turns
    // records into persons. The interface is set before the screen changes, so the room opens with
    // the bag in place.
    heroRecord = person("Hero", start);
    if (!picture.empty()) stand(heroRecord, picture);
    makePersons();
    TPerson* hero = personOf(heroRecord);
    if (withInterface) hero->setInterface(bagRecord);
    controller->getScreen().changeScreen(room, false, false, false);
    return *hero;
  }
  // The person's standing frame: the 40 x 80 picture, the foot at (20, 75).
  void stand(const TDataHandle& who, const std::string& file) {
    // The outfit is made for 270 alone, so the list has an entry to take with front(). That
    // animation carries both the foot point and the standing sprite.
    TDataList walks;
    outfit(who, {270}).getLinks(kElemOutfitWalkAnimations, kSortByOrder, walks);
    const TDataHandle& front270 = walks.entries().front().handle;
    front270.setPoint(kElemAnimationCenter, TPoint(20, 75));
    front270.setNamedSprite(kElemAnimationStandingSprite, wholePicture(file, 40, 80, TPoint(0, 0)));
  }
  // Null when the current screen shows no element for the record, as for the key, which lies in
  // the store.
  TElement* shown(const TDataHandle& record) { return controller->getScreen().findElement(record); }
  TInteractionState& state() { return controller->getInteraction(); }

  TDataHandle english, room, hall, menu, door, window, start, key, stone, bagRecord, walk, use, look, heroRecord;
};

// Plain elements made on the records are enough here, since hovering goes through the state and
// not through the mouse or the room.
TEST_F(InteractionStateTest, HoverSequencesGiveTheOldElementALeaveThenTheNewOneAnEnter) {
  TSceneObject doorElement(door, controller.get());
  TSceneObject windowElement(window, controller.get());
  TElement* const d = &doorElement;
  TElement* const w = &windowElement;
  const struct {
    const char* name;
    std::vector<TElement*> hovers;  // null: the mouse leaves everything
    std::vector<std::string> started;
  } cases[] = {
      {"enter", {d}, {"Door enter"}},
      {"staying gives nothing more", {d, d, d}, {"Door enter"}},
      {"moving on", {d, w}, {"Door enter", "Door leave", "Window enter"}},
      {"leaving", {d, nullptr}, {"Door enter", "Door leave"}},
      {"nothing to nothing", {nullptr, nullptr}, {}},
      {"and back", {d, w, d}, {"Door enter", "Door leave", "Window enter", "Window leave", "Door enter"}},
  };
  for (const auto& c : cases) {
    // The rows share one state. Without this the second row would start with the door still
    // hovered from the first, and its {d, d, d} would start nothing instead of "Door enter".
    state().clearHover();
    // A kind unrelated to hovering, so that an enter or leave kind left behind by setHoverElement
    // would show in the last check of the row.
    state().getCurrent().kind = kInteractionRightClick;
    started().clear();
    for (TElement* element : c.hovers) state().setHoverElement(element);
    EXPECT_EQ(started(), c.started) << c.name;
    EXPECT_EQ(state().getHoverElement(), c.hovers.back()) << c.name;
    EXPECT_EQ(state().isEmpty(), c.hovers.back() == nullptr) << c.name;
    EXPECT_EQ(state().getCurrent().kind, kInteractionRightClick) << c.name << ": the current kind stays";
  }

  // Clearing the hover tells nothing: the next hover is an enter alone.
  state().setHoverElement(d);
  // Removes what the door's hover may have started, so that a "Door leave" in the list below could
  // come from nowhere but the clearing or the next hover.
  started().clear();
  state().clearHover();
  state().setHoverElement(w);
  EXPECT_EQ(started(), std::vector<std::string>{"Window enter"});
  TDataHandle hovered;
  state().getHoverObject(hovered);
  EXPECT_EQ(hovered, window);
  state().clearHover();
  // The handle still holds the window from the call above, so this also checks that the output is
  // emptied and not just left alone.
  state().getHoverObject(hovered);
  EXPECT_TRUE(hovered.isEmpty());
}

// Covers two ways of telling an element something without moving the mouse: fire sends a given
// kind to the hovered element, and restoreHover goes back to the saved one.
TEST_F(InteractionStateTest, FireAndRestoreHoverHandTheCurrentInteractionToTheElement) {
  TSceneObject doorElement(door, controller.get());
  TSceneObject windowElement(window, controller.get());
  // The kind is set even though there is no element to receive it.
  state().fire(kInteractionRightClick);
  EXPECT_EQ(state().getCurrent().kind, kInteractionRightClick);
  EXPECT_TRUE(started().empty()) << "nothing hovered, nothing told";

  state().setHoverElement(&windowElement);
  // Saving copies the hovered element into a slot of its own, so hovering the door next does not
  // change what is saved.
  state().saveHover();
  state().setHoverElement(&doorElement);
  started().clear();
  state().fire(kInteractionRightClick);
  EXPECT_EQ(started(), std::vector<std::string>{"Door right"});

  // The saved element is hovered again and gets a left click, no enter.
  started().clear();
  // The door, hovered until now, gets no leave either: the list holds the window's click and
  // nothing else.
  state().restoreHover();
  EXPECT_EQ(state().getHoverElement(), &windowElement);
  EXPECT_EQ(state().getCurrent().kind, kInteractionLeftClick);
  EXPECT_EQ(started(), std::vector<std::string>{"Window click"});

  state().clearSaved();
  started().clear();
  // With nothing saved, restoring still replaces the hover: the window was hovered and ends up not
  // hovered, without a leave action.
  state().restoreHover();
  EXPECT_EQ(state().getHoverElement(), nullptr);
  EXPECT_TRUE(started().empty());
}

// getUseMode changes a mode handed in by the caller, so a field it does not write keeps the
// caller's value. The table checks both what is written and what is left.
TEST_F(InteractionStateTest, TheUseModeFollowsTheCommandsUseAndOwnPersonFlag) {
  // Not the first person: the hero is the current one.
  const TDataHandle other = create(table::kPersons, root(), kElemPersonLinks, "Other");
  // Every row starts from this mode, so rows that change nothing show it.
  const auto fresh = [&] {
    TUseMode mode;
    mode.objects = false;
    mode.persons = false;
    mode.excludedPerson = other;
    return mode;
  };
  // kOther means the excluded person was left as the caller had it; kCurrent means the current
  // person was written there.
  enum Excluded { kOther, kCurrent };
  // A use of 0 looks for objects and persons, 1 for persons alone, 2 for objects alone, and the
  // other values tried leave the mode as it was. The current person is excluded when persons are
  // looked for and the own person flag is off. With 2 the exclusion stays untouched although the
  // flag is off.
  const struct {
    bool hasCommand;
    int buttonUse;
    bool onOwnPerson;
    bool objects, persons;
    Excluded excluded;
  } cases[] = {
      {false, 0, false, true, true, kCurrent},  // no command: objects and persons but the current one
      {true, 0, false, true, true, kCurrent},  {true, 1, false, false, true, kCurrent},
      {true, 2, false, true, false, kOther},   {true, 0, true, true, true, kOther},
      {true, 1, true, false, true, kOther},    {true, 3, false, false, false, kOther},  // unknown: no change
      {true, -1, false, false, false, kOther},
  };
  // First without persons (no current person to exclude), then with the
  // hero current.
  for (const bool withPersons : {false, true}) {
    // The hero stays once made, so the pass without persons has to be the first.
    if (withPersons) heroInRoom();
    // An empty handle on the first pass: the exclusion is still written, and replaces the other
    // person with nobody.
    const TDataHandle current = withPersons ? heroRecord : TDataHandle();
    for (const auto& c : cases) {
      // Both values are written for the row without a command too, but that row's command is
      // empty, so nothing reads them from it.
      use.setInt(kElemButtonUse, c.buttonUse);
      use.setBool(kElemButtonUseOnOwnPerson, c.onOwnPerson);
      state().getCurrent().command = c.hasCommand ? use : TDataHandle();
      TUseMode mode = fresh();
      state().getUseMode(mode);
      const std::string row = "use " + std::to_string(c.buttonUse) + (c.onOwnPerson ? " on own" : "") +
                              (c.hasCommand ? "" : " no command") + (withPersons ? " with hero" : "");
      EXPECT_EQ(mode.objects, c.objects) << row;
      EXPECT_EQ(mode.persons, c.persons) << row;
      EXPECT_TRUE(sameTarget(mode.excludedPerson, c.excluded == kOther ? other : current)) << row;
    }
  }
}

TEST_F(InteractionStateTest, APersonsOnlyCommandFindsNeitherObjectsNorThePersonUsingIt) {
  // Hero and Other stand 40 x 80 pictures with the foot at (20, 75).
  const std::string file = picture("person.png", 40, 80, 0xFF2060A0u, 0xFF2060A0u);
  // The record, its start object and its picture have to be there before heroInRoom builds the
  // persons, or personOf below would have no second person to find.
  const TDataHandle otherRecord = create(table::kPersons, root(), kElemPersonLinks, "Other");
  otherRecord.setLink(kElemPersonStartObject, object(room, "Corner", 0, TRect(0, 0, 0, 0), TPoint(600, 300)));
  stand(otherRecord, file);
  TPerson& hero = heroInRoom(true, file);
  TElement* const other = personOf(otherRecord);
  TScreen& scene = controller->getScreen();
  // The hero stands at (320, 400), the other at (600, 300).
  const TPoint atDoor(150, 200), atHero(320, 360), atOther(600, 260);

  const struct {
    int buttonUse;
    bool onOwnPerson;
    TElement* door;
    TElement* hero;
    TElement* other;
  } cases[] = {
      {1, false, nullptr, nullptr, other},
      {1, true, nullptr, &hero, other},
      {0, false, shown(door), nullptr, other},
      {2, false, shown(door), nullptr, nullptr},
  };
  for (const auto& c : cases) {
    use.setInt(kElemButtonUse, c.buttonUse);
    use.setBool(kElemButtonUseOnOwnPerson, c.onOwnPerson);
    // The command is selected in the bag and not set in the current interaction, because update
    // takes it from the bag and would overwrite it. The search under the mouse is tried after the
    // update for the same reason.
    hero.getInterfaceBag().selectCommand(use);
    state().update();
    EXPECT_EQ(scene.elementAt(atDoor), c.door) << c.buttonUse << c.onOwnPerson;
    EXPECT_EQ(scene.elementAt(atHero), c.hero) << c.buttonUse << c.onOwnPerson;
    EXPECT_EQ(scene.elementAt(atOther), c.other) << c.buttonUse << c.onOwnPerson;
  }
}

TEST_F(InteractionStateTest, WithoutAnInterfaceBagAnotherPersonIsHoveredAndClickedAsObjectsAre) {
  const std::string file = picture("person.png", 40, 80, 0xFF2060A0u, 0xFF2060A0u);
  const TDataHandle otherRecord = create(table::kPersons, root(), kElemPersonLinks, "Other");
  otherRecord.setLink(kElemPersonStartObject, object(room, "Corner", 0, TRect(0, 0, 0, 0), TPoint(600, 300)));
  stand(otherRecord, file);
  // The same event numbers as for objects, but in the person's own list of actions.
  action(otherRecord, kElemPersonActions, "Other enter", 1);
  action(otherRecord, kElemPersonActions, "Other click", 7);
  // A pillar far off in a corner: the hero walks freely everywhere else.
  room.setPointList(kElemScreenBorderPoints, {TPoint(630, 470), TPoint(635, 470), TPoint(635, 475), TPoint(630, 475)});
  TPerson& hero = heroInRoom(false, file);
  TElement* const other = personOf(otherRecord);
  ASSERT_NE(other, nullptr);
  // Without an interface bag there is no command, and the use mode for that is objects and persons
  // except the current one. This is why the other person can be hovered below and the hero cannot.
  state().update();
  ASSERT_TRUE(state().getCurrent().command.isEmpty());

  // The hero stands at (320, 400), the other at (600, 300).
  started().clear();
  // From here on the events take the controller's path for the mouse, so finding the element,
  // hovering it and starting its action are tested together.
  controller->onMouseMove(600, 260);
  EXPECT_EQ(state().getHoverElement(), other);
  EXPECT_EQ(started(), std::vector<std::string>{"Other enter"});
  controller->onMouseClick(600, 260, 0);
  EXPECT_EQ(started(), (std::vector<std::string>{"Other enter", "Other click"}));
  EXPECT_FALSE(hero.isWalking()) << "the person's action ran";

  // Objects are found as before; the hero is not found under the mouse,
  // so a click on it walks there.
  controller->onMouseMove(150, 200);
  EXPECT_EQ(state().getHoverElement(), shown(door));
  controller->onMouseMove(320, 360);
  EXPECT_EQ(state().getHoverElement(), nullptr);
  controller->onMouseClick(320, 360, 0);
  EXPECT_TRUE(hero.isWalking());
}

// The steps form one sequence: each starts from what the one before left. "Release another" makes
// sense just because the key was picked up in the first step, so a new step has to fit between its
// neighbours.
TEST_F(InteractionStateTest, AHeldItemIsDraggedOnlyWhilePickedAndGoesWhenReleasedOrDropped) {
  // The cursor manager keeps a dragged item of its own. It is compared after each step, since a
  // chosen item must not be dragged while a picked one must.
  TCursorManager& cursor = *controller->getCursorLayer();
  // A reference to the state's own interaction, so it shows the changes made by the calls below
  // without being fetched again.
  TInteraction& current = state().getCurrent();
  enum Op { kSet, kSetPicked, kRelease, kDrop, kDropIfPicked };
  const struct {
    const char* name;
    Op op;
    TDataHandle object;
    bool result;  // of the drops
    TDataHandle item;
    bool picked;
    TDataHandle dragged;
  } steps[] = {
      {"pick up the key", kSetPicked, key, false, key, true, key},
      {"release another", kRelease, stone, false, key, true, key},
      {"release the key", kRelease, key, false, TDataHandle(), false, TDataHandle()},
      {"choose the key", kSet, key, false, key, false, TDataHandle()},
      {"a chosen item stays", kDropIfPicked, TDataHandle(), false, key, false, TDataHandle()},
      {"pick up the stone", kSetPicked, stone, false, stone, true, stone},
      {"choosing stops the drag", kSet, key, false, key, false, TDataHandle()},
      {"drop the chosen key", kDrop, TDataHandle(), true, TDataHandle(), false, TDataHandle()},
      {"pick up the key again", kSetPicked, key, false, key, true, key},
      {"drop the picked key", kDropIfPicked, TDataHandle(), true, TDataHandle(), false, TDataHandle()},
      {"pick up the stone again", kSetPicked, stone, false, stone, true, stone},
      {"picking up nothing", kSetPicked, TDataHandle(), false, TDataHandle(), false, TDataHandle()},
      {"dropping then is no drop", kDropIfPicked, TDataHandle(), false, TDataHandle(), false, TDataHandle()},
  };
  for (const auto& s : steps) {
    // Setting and releasing give no result to compare, so their rows expect this false.
    bool result = false;
    switch (s.op) {
      case kSet: state().setItem(s.object, false); break;
      case kSetPicked: state().setItem(s.object, true); break;
      // Takes effect when the given record is the held one: releasing the stone while the key is
      // held changes nothing.
      case kRelease: state().releaseItem(s.object); break;
      case kDrop: result = state().dropItem(false); break;
      // With true a drop is limited to a picked item, so a chosen key survives it and the result
      // is false; with false a chosen key goes as well.
      case kDropIfPicked: result = state().dropItem(true); break;
    }
    EXPECT_EQ(result, s.result) << s.name;
    EXPECT_TRUE(sameTarget(current.item, s.item)) << s.name;
    EXPECT_EQ(current.itemPicked, s.picked) << s.name;
    EXPECT_TRUE(sameTarget(cursor.getDraggedItem(), s.dragged)) << s.name;
  }
}

TEST_F(InteractionStateTest, UpdateRefreshesPersonBagsAndCommandAndForgetsOnlyAChosenItem) {
  TInteraction& current = state().getCurrent();
  // No persons: nothing but the screen.
  current.kind = kInteractionDoubleClick;
  // The kind, command and item are set by hand to values the refresh has to replace. With no
  // person there is no bag to take a command from, so the command must end up empty.
  current.command = use;
  state().setItem(key, false);
  state().update();
  EXPECT_EQ(current.kind, kInteractionNone);
  EXPECT_TRUE(current.item.isEmpty()) << "a chosen item lasts until the refresh";
  EXPECT_EQ(current.person, nullptr);
  EXPECT_EQ(current.screen, &controller->getScreen());
  EXPECT_EQ(current.commandBag, nullptr);
  EXPECT_EQ(current.itemBag, nullptr);
  EXPECT_TRUE(current.command.isEmpty());

  // An interface without a Bag record gives no command bag.
  TPerson& hero = heroInRoom(false);
  state().update();
  EXPECT_EQ(current.person, &hero);
  EXPECT_EQ(current.commandBag, nullptr);
  EXPECT_EQ(current.itemBag, hero.getActiveBag());
  EXPECT_TRUE(current.command.isEmpty());

  hero.setInterface(bagRecord);
  // Look and not the standard command, so the check below shows that the selected command is taken
  // and not a default.
  hero.getInterfaceBag().selectCommand(look);
  state().setItem(stone, true);
  state().update();
  EXPECT_EQ(current.person, &hero);
  EXPECT_EQ(current.commandBag, &hero.getInterfaceBag());
  EXPECT_EQ(current.itemBag, hero.getActiveBag());
  EXPECT_EQ(current.command, look);
  EXPECT_EQ(current.item, stone) << "a picked item stays";
  EXPECT_TRUE(current.itemPicked);

  // The hero in another screen's scene is no person of this interaction.
  hero.placeOnScreen(hall, TPoint(10, 10), -1);
  // The hero still has its interface and bags; being in the hall while the room is shown is enough
  // for the refresh to leave out the person, both bags and the command.
  state().update();
  EXPECT_EQ(current.person, nullptr);
  EXPECT_EQ(current.commandBag, nullptr);
  EXPECT_EQ(current.itemBag, nullptr);
  EXPECT_TRUE(current.command.isEmpty());
}

TEST_F(InteractionStateTest, AClickWalksOnlyToAWalkableElementWithTheStandardCommandAndNoPickedItem) {
  // The door alone is made walkable, so the first two rows differ in this flag and not in the
  // command or the item.
  door.setBool(kElemObjectIsWalkable, true);
  TPerson& hero = heroInRoom();
  TBag& bag = hero.getInterfaceBag();
  // The first row meets every condition, and each later row breaks one of them.
  const struct {
    const char* name;
    TDataHandle hovered;
    TDataHandle command;
    bool picked;
    bool withBag;
    bool walks;
  } cases[] = {
      {"walkable, standard", door, walk, false, true, true},
      {"not walkable", window, walk, false, true, false},
      {"another command", door, use, false, true, false},
      {"an item picked up", door, walk, true, true, false},
      {"no command bag", door, walk, false, false, false},
      {"nothing hovered", TDataHandle(), walk, false, true, false},
  };
  for (const auto& c : cases) {
    bag.selectCommand(c.command);
    // In rows without an item this also clears the key that an earlier row picked up, because a
    // picked item would survive the update below.
    state().setItem(c.picked ? key : TDataHandle(), c.picked);
    state().update();
    // This has to follow the update, which would set the bag again from the hero's interface.
    if (!c.withBag) state().getCurrent().commandBag = nullptr;
    state().clearHover();
    if (!c.hovered.isEmpty()) state().setHoverElement(shown(c.hovered));
    EXPECT_EQ(state().isWalkTarget(), c.walks) << c.name;
  }
}

TEST_F(InteractionStateTest, TheActionTextNamesCommandChosenItemAndTheSavedOrHoveredElement) {
  heroInRoom();
  TElement* const d = shown(door);
  TElement* const w = shown(window);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(w, nullptr);
  TElement nameless;  // an element without a record (a savegame area)
  enum ItemCase { kNoItem, kChosen, kPicked };
  // The text is put together in the order command, item, conjunction, element, with a space after
  // each part but the last: "Use " + "key " + "with " + "door". With a command alone the space
  // stays at the end, giving "Use ". The item and the conjunction appear for a chosen item, and
  // the saved element goes before the hovered one.
  const struct {
    TDataHandle command;
    ItemCase itemCase;
    TDataHandle item;
    TElement* hovered;
    TElement* saved;
    const char* text;
  } cases[] = {
      {TDataHandle(), kNoItem, TDataHandle(), nullptr, nullptr, ""},
      {use, kNoItem, TDataHandle(), nullptr, nullptr, "Use "},
      {TDataHandle(), kNoItem, TDataHandle(), d, nullptr, "door"},
      {use, kNoItem, TDataHandle(), d, nullptr, "Use door"},
      {use, kChosen, key, d, nullptr, "Use key with door"},
      {use, kPicked, key, d, nullptr, "Use door"},  // a picked item is on the cursor
      {look, kChosen, key, d, nullptr, "Look at key  door"},  // no conjunction
      {use, kChosen, stone, d, nullptr, "Use Stone with door"},  // no name text: the record's name
      {look, kNoItem, TDataHandle(), d, w, "Look at window"},
      {look, kNoItem, TDataHandle(), nullptr, w, "Look at window"},
      {look, kNoItem, TDataHandle(), d, &nameless, "Look at door"},
  };
  for (const auto& c : cases) {
    state().clearHover();
    state().clearSaved();
    if (c.saved) {
      // Saving works on the hovered element, so the one to be saved is hovered first and then
      // replaced by the row's own hover.
      state().setHoverElement(c.saved);
      state().saveHover();
    }
    state().setHoverElement(c.hovered);
    state().setItem(c.item, c.itemCase == kPicked);
    // Set directly and without an update, which would take the command from the bag and forget a
    // chosen item.
    state().getCurrent().command = c.command;
    EXPECT_EQ(state().getActionText(), c.text);
  }

  // The saved element is named while the mouse moves on, until it is
  // cleared.
  state().setItem(TDataHandle(), false);
  state().setHoverElement(w);
  state().saveHover();
  state().setHoverElement(d);
  state().setHoverElement(nullptr);
  EXPECT_EQ(state().getActionText(), "Look at window");
  state().setHoverElement(d);
  // The door was hovered all along but not named; clearing the saved element is what lets it
  // through.
  state().clearSaved();
  EXPECT_EQ(state().getActionText(), "Look at door");

  // A menu screen shows no action text whatever is held and hovered.
  state().setItem(key, false);
  // The menu flag belongs to the record the screen shows, so changing that record is enough. The
  // key is still held here, which leaves the flag as the reason for the empty text.
  controller->getScreen().setRecord(menu);
  EXPECT_EQ(state().getActionText(), "");
}

TEST_F(InteractionStateTest, TheDestinationIsReplayedOnTheElementWhenThePersonArrives) {
  // A chest whose one action is a command action (17) of Use with the key.
  const TDataHandle chest = object(room, "Chest", 200, TRect(400, 300, 449, 349));
  // The action is tied to both the command and the item. It can start on arrival only if the two
  // come from the saved destination, because the current interaction will hold neither by then.
  const TDataHandle useKey = action(chest, kElemObjectActions, "UseKeyOnChest", 17);
  useKey.setLink(kElemActionCommand, use);
  useKey.setLink(kElemActionFixture, key);
  const TDataHandle otherRecord = create(table::kPersons, root(), kElemPersonLinks, "Other");
  TPerson& hero = heroInRoom();
  TPerson* const other = personOf(otherRecord);
  ASSERT_NE(other, nullptr);
  TInteraction& current = state().getCurrent();

  // Saving copies every field.
  current.kind = kInteractionLeftClick;
  current.command = use;
  state().setItem(key, false);
  current.person = &hero;
  current.itemBag = hero.getActiveBag();
  // The destination is a copy: what happens to the current interaction while the hero walks must
  // not reach it.
  state().saveDestination();
  const TInteraction& destination = state().getDestination();
  EXPECT_EQ(destination.kind, kInteractionLeftClick);
  EXPECT_EQ(destination.command, use);
  EXPECT_EQ(destination.item, key);
  EXPECT_FALSE(destination.itemPicked);
  EXPECT_EQ(destination.person, &hero);
  EXPECT_EQ(destination.screen, current.screen);
  EXPECT_EQ(destination.commandBag, current.commandBag);
  EXPECT_EQ(destination.itemBag, hero.getActiveBag());

  // Meanwhile the player chose another command and let go of the key.
  state().update();
  current.command = look;
  started().clear();
  state().executeDestination(nullptr);
  EXPECT_EQ(current.command, look) << "no element, nothing replayed";
  // Three arrivals that must be ignored: a person who is not the destination's, no person, and the
  // right person at a record without an element on the screen.
  state().onPersonArrived(other, chest);
  state().onPersonArrived(nullptr, chest);
  state().onPersonArrived(&hero, key);  // not on this screen
  EXPECT_TRUE(started().empty());
  EXPECT_EQ(current.command, look);

  // The hero arrives: the chest gets the saved command with the key, then
  // the interaction is refreshed from the game.
  hero.getInterfaceBag().selectCommand(walk);
  // The replay puts Use into the current interaction for the chest, and the refresh after it reads
  // the bag again. Walk was selected there, so the command ends as Walk, neither Look nor the
  // replayed Use.
  state().onPersonArrived(&hero, chest);
  EXPECT_EQ(started(), std::vector<std::string>{"UseKeyOnChest"});
  EXPECT_EQ(current.kind, kInteractionNone);
  EXPECT_EQ(current.command, walk);
  EXPECT_TRUE(current.item.isEmpty());
}

TEST_F(InteractionStateTest, TheDestinationAndTheSavedElementGoIntoTheGameRootAndComeBack) {
  heroInRoom();
  const TDataHandle& gameRoot = root();
  TInteraction& current = state().getCurrent();
  current.kind = kInteractionDoubleClick;
  current.command = use;
  state().setItem(key, true);
  // The destination is taken from the current interaction here, while the saved element is filled
  // separately below. storeDestination then writes both to the root, so it has to come last.
  state().saveDestination();
  state().setHoverElement(shown(window));
  state().saveHover();
  state().storeDestination();
  // The root holds links to records and not to elements. An element is looked up again by its
  // record when the destination is restored.
  EXPECT_EQ(gameRoot.getLink(kElemGameDestinationCommand), use);
  EXPECT_EQ(gameRoot.getLink(kElemGameDestinationItem), key);
  EXPECT_TRUE(gameRoot.getBool(kElemGameDestinationItemPicked));
  EXPECT_EQ(gameRoot.getLink(kElemGameSavedObject), window);

  // Another destination and no saved element; loading brings the stored
  // ones back, all but the kind.
  state().dropItem(false);
  current.kind = kInteractionLongPress;
  current.command = look;
  state().saveDestination();
  state().clearSaved();
  state().restoreDestination();
  EXPECT_EQ(state().getDestination().command, use);
  EXPECT_EQ(state().getDestination().item, key);
  EXPECT_TRUE(state().getDestination().itemPicked);
  // The kind is not stored, so the long press set after storing is still there.
  EXPECT_EQ(state().getDestination().kind, kInteractionLongPress);
  EXPECT_EQ(state().getSavedElement(), shown(window));

  // Nothing saved and no destination: the root's links go.
  state().clearSaved();
  // A default interaction saved as destination has neither command nor item, and storing it has to
  // remove the old links instead of skipping the empty values.
  current = TInteraction();
  state().saveDestination();
  state().storeDestination();
  EXPECT_TRUE(gameRoot.getLink(kElemGameDestinationCommand).isEmpty());
  EXPECT_TRUE(gameRoot.getLink(kElemGameDestinationItem).isEmpty());
  EXPECT_FALSE(gameRoot.getBool(kElemGameDestinationItemPicked));
  EXPECT_TRUE(gameRoot.getLink(kElemGameSavedObject).isEmpty());
  // A saved door shows that restoring an empty link clears the saved element and does not merely
  // leave it.
  state().setHoverElement(shown(door));
  state().saveHover();
  state().restoreDestination();
  EXPECT_EQ(state().getSavedElement(), nullptr);

  // A stored element that is no longer shown comes back as none.
  gameRoot.setLink(kElemGameSavedObject, key);
  // The key lies in the store and has no element in the room, so the lookup finds none and the
  // saved element becomes null.
  state().restoreDestination();
  EXPECT_EQ(state().getSavedElement(), nullptr);
}

// The saved element is a plain pointer: whatever deletes an element must
// leave neither the hovered nor the saved one pointing at it (AddressSanitizer
// reports the use otherwise).
TEST_F(InteractionStateTest, ARemovedItemLeavesNoSavedElementBehind) {
  TPerson& hero = heroInRoom();
  hero.addItem(key);
  // The element belongs to the hero and is the newest in the list. After removeItem the pointer is
  // no longer valid and must not be used, not even to compare what it points to.
  TItem* item = hero.getItems().back();
  ASSERT_NE(item, nullptr);
  state().getCurrent().command = look;
  state().setHoverElement(item);
  state().saveHover();
  state().setHoverElement(shown(door));
  // The door is hovered, yet the key is named: the saved pointer really is read for the text,
  // which makes the removal below a real test of it.
  ASSERT_EQ(state().getActionText(), "Look at key");

  hero.removeItem(key);
  EXPECT_EQ(state().getSavedElement(), nullptr);
  EXPECT_EQ(state().getActionText(), "Look at door");
  started().clear();
  // With the saved element gone, restoring ends the hover of the door too and gives no click.
  state().restoreHover();
  EXPECT_EQ(state().getHoverElement(), nullptr);
  EXPECT_TRUE(started().empty());

  // The removed item hovered and saved at once.
  hero.addItem(key);
  // Adding the key again makes a new element, so it is fetched afresh and not taken from the
  // pointer above.
  state().setHoverElement(hero.getItems().back());
  state().saveHover();
  hero.removeItem(key);
  EXPECT_EQ(state().getHoverElement(), nullptr);
  EXPECT_EQ(state().getSavedElement(), nullptr);
  // The command is still there but no element is left to name, hence the space at the end.
  EXPECT_EQ(state().getActionText(), "Look at ");
}

TEST_F(InteractionStateTest, ForgettingARecordForgetsTheHoveredAndTheSavedElementShowingIt) {
  // Held by unique pointers so that the test can delete the elements itself at a chosen moment.
  auto doorElement = std::make_unique<TSceneObject>(door, controller.get());
  auto windowElement = std::make_unique<TSceneObject>(window, controller.get());
  state().setHoverElement(doorElement.get());
  state().saveHover();
  state().setHoverElement(windowElement.get());

  // The record tells which pointers to forget, so this has to run while the element still exists
  // and before the reset that deletes it.
  state().forgetElement(door);
  doorElement.reset();
  EXPECT_EQ(state().getSavedElement(), nullptr);
  EXPECT_EQ(state().getHoverElement(), windowElement.get()) << "another record stays hovered";
  EXPECT_EQ(state().getActionText(), "window");
  started().clear();
  // Nothing is saved, so this starts no click, but it also ends the window's hover. That is why
  // the window is hovered again below.
  state().restoreHover();
  EXPECT_TRUE(started().empty());

  state().setHoverElement(windowElement.get());
  state().saveHover();
  // One call has to clear both places, as the window is hovered and saved at once.
  state().forgetElement(window);
  windowElement.reset();
  EXPECT_TRUE(state().isEmpty());
  EXPECT_EQ(state().getSavedElement(), nullptr);
  EXPECT_EQ(state().getActionText(), "");
}

}  // namespace
