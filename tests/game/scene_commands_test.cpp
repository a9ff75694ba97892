// The scene commands of the action parts, in normal mode and while a
// cutscene is skipped: each runs as the only part of an action in a small
// game of two screens and a menu, three persons, items, bags and cursors,
// and the test sees what changed in the game, which camera and controller
// services were called, what the skip record holds and whether the part
// waited.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/graphics/sprite.h"
#include "player/scene/bag.h"
#include "player/scene/item.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"
#include "tests/game/game_test_support.h"
#include "tests/game/script_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/gradient_picture.h"

namespace {

std::string text(const TPoint& point) { return std::to_string(point.x) + "," + std::to_string(point.y); }

std::string text(const TRect& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom);
}

std::string nameOf(const TDataHandle& record) { return record.isEmpty() ? "none" : record.getName(); }

std::string nameOf(const TElement* element) { return element ? nameOf(element->getRecord()) : "none"; }

int percentOf(float alpha) { return static_cast<int>(alpha * 100.0f + 0.5f); }

// A part by the names of the records it links.
struct TNamedPart {
  int command;
  const char* link = "";
  int number = 0;
  const char* altLink = "";
  int altNumber = 0;
  const char* path = "";
};

// What one part did.
struct TPartOutcome {
  bool waited = false;
  // The skip record as "person@screen".
  std::string record;
};

// The game the commands act on.  Hall is entered, Hero is the current
// person: on Hall at the door, facing right, holding the coin picked up,
// its verbs and pockets shown with Look chosen.  Friend stands at the bench
// on Hall with a map, Stranger at the gate of Yard.  Friend is hovered,
// Hero is the saved element, the screen shakes.
class TCommandWorld : private TAdventureDefinitionsRegistered {
 public:
  explicit TCommandWorld(const std::string& lightMapFile) : lightMap(lightMapFile) {
    resetRunningActionsForTests();
    setActionGame(&game);
    gGameController = &game;
    // Transitions of no duration: the test's clock stands still.
    doc().getRoot().setInt(kElemGameFadeDelay, 0);
    hall = screen("Hall");
    hall.setBool(kElemScreenScroll, true);
    yard = screen("Yard");
    menu = screen("Menu");
    menu.setBool(kElemScreenMenu, true);
    menuCursor = make(table::kCursors, {}, -1, "MenuCursor");
    menu.setLink(kElemScreenCursor, menuCursor);
    slot = object(menu, "Slot", TPoint(300, 200), -1);
    pointer = make(table::kCursors, {}, -1, "Pointer");
    door = object(hall, "Door", TPoint(100, 300), 90);
    bench = object(hall, "Bench", TPoint(400, 300), -1);
    gate = object(yard, "Gate", TPoint(200, 350), 180);
    key = make(table::kObjects, {}, -1, "Key");
    coin = make(table::kObjects, {}, -1, "Coin");
    map = make(table::kObjects, {}, -1, "Map");
    verbs = make(table::kBags, {}, -1, "Verbs");
    pockets = make(table::kBags, {}, -1, "Pockets");
    tools = make(table::kBags, {}, -1, "Tools");
    look = make(table::kButtons, verbs, kElemBagButtons, "Look");
    take = make(table::kButtons, verbs, kElemBagButtons, "Take");
    for (const TDataHandle& button : {look, take}) {
      button.setInt(kElemButtonAction, 3);
      button.getLinkTarget(kElemButtonActiveSprite)
          .setNamedSprite(kElemSpriteSprite, wholePicture(button.getName() + "-on.png", 40, 20, TPoint(0, 0)));
      button.getLinkTarget(kElemButtonInActiveSprite)
          .setNamedSprite(kElemSpriteSprite, wholePicture(button.getName() + "-off.png", 40, 20, TPoint(0, 0)));
    }
    // Each command shows a cursor of its own; the cursor layer knows them
    // all, as the game's opening makes it.
    lookCursor = make(table::kCursors, {}, -1, "LookCursor");
    takeCursor = make(table::kCursors, {}, -1, "TakeCursor");
    look.setLink(kElemButtonCursor, lookCursor);
    take.setLink(kElemButtonCursor, takeCursor);
    for (const TDataHandle& cursor : {menuCursor, pointer, lookCursor, takeCursor}) {
      const TNamedSprite picture = wholePicture(cursor.getName() + ".png", 8, 8, TPoint(0, 0));
      cursor.setNamedSpriteList(kElemCursorSpritesActive, {picture});
      cursor.setNamedSpriteList(kElemCursorSpritesInActive, {picture});
      game.getCursorLayer()->addCursor(cursor);
    }
    for (const TDataHandle& button : {look, take}) {
      game.getCursorLayer()->addCommandKey(button.getLink(kElemButtonCursor).getKey().objectId,
                                           button.getKey().objectId);
    }
    big = make(table::kFonts, {}, -1, "Big");
    remarks = make(table::kCommentSets, {}, -1, "Remarks");
    percent = make(table::kValues, {}, -1, "Percent");
    percent.setInt(kElemValueInt, 70);

    hero = person("Hero", door);
    suit = outfit(hero, "Suit", 300);
    coat = outfit(hero, "Coat", 250);
    hero.setLink(kElemPersonCurrentOutfit, suit);
    hero.setLink(kElemPersonCurrentInterface, verbs);
    hero.setLink(kElemPersonCurrentInventory, pockets);
    hero.setPath(kElemPersonWalkingSound, TFilePath("step.wav"));
    friendP = person("Friend", bench);
    friendP.setLink(kElemPersonCurrentOutfit, outfit(friendP, "Apron", 200));
    stranger = person("Stranger", gate);
    doc().getRoot().setLink(kElemGameFirstPerson, hero);
    game.createPersons();
    game.getScreen().changeScreen(hall, false, false, true);

    personOf(hero)->getInterfaceBag().selectCommand(look);
    personOf(hero)->addItem(coin);
    personOf(friendP)->addItem(map);
    TInteractionState& interaction = game.getInteraction();
    interaction.setItem(coin, true);
    interaction.setHoverElement(personOf(hero));
    interaction.saveHover();
    interaction.setHoverElement(personOf(friendP));
    game.startShake(3, 50);
    game.calls.clear();
  }

  ~TCommandWorld() {
    resetRunningActionsForTests();
    setActionGame(nullptr);
    gGameController = nullptr;
  }

  TQuillardenAdventure& doc() { return game.getAdventure(); }
  TPerson* personOf(const TDataHandle& record) { return game.findPerson(record); }

  TDataHandle make(int tableId, const TDataHandle& holder, int field, const std::string& name) {
    TDataHandle made = doc().createObject(tableId, holder, field);
    made.setName(name);
    mByName[name] = made;
    return made;
  }

  // A record made here by its name; empty for "".
  TDataHandle find(const std::string& name) const {
    if (name.empty()) return TDataHandle();
    const auto found = mByName.find(name);
    EXPECT_NE(found, mByName.end()) << name;
    return found == mByName.end() ? TDataHandle() : found->second;
  }

  TScriptPart resolve(const TNamedPart& named) const {
    TScriptPart part(named.command, find(named.link), named.number, find(named.altLink), named.altNumber);
    part.path = std::string(named.path) == "lamp" ? lightMap : named.path;
    return part;
  }

  TDataHandle action(const std::vector<TNamedPart>& parts) {
    const TDataHandle made = make(table::kActions, {}, -1, "Script");
    for (const TNamedPart& part : parts) addScriptPart(doc(), made, resolve(part));
    return made;
  }

  // One run of the action: a tick in normal mode, or the walk of a skipped
  // cutscene with a record of where it began.
  TPartOutcome run(TRunningAction& running, bool skipMode) {
    TCutsceneSkipRecord record;
    record.person = game.getCurrentPerson()->getRecord();
    record.screen = game.getScreen().getRecord();
    if (skipMode) {
      running.execute(true, &record);
    } else {
      tickActions();
    }
    return {!running.isFinished(), nameOf(record.person) + "@" + nameOf(record.screen)};
  }

  TPartOutcome runPart(const TNamedPart& part, bool skipMode) { return run(*startAction(action({part})), skipMode); }

  bool holds(const TDataHandle& person, const TDataHandle& item) {
    for (const TItem* held : personOf(person)->getItems()) {
      if (held->getRecord() == item) return true;
    }
    return false;
  }

  // Everything the commands can change, by name.
  std::map<std::string, std::string> describe() {
    std::map<std::string, std::string> state;
    TScreen& scene = game.getScreen();
    state["screen"] = nameOf(scene.getRecord());
    state["person"] = nameOf(game.getCurrentPerson() ? game.getCurrentPerson()->getRecord() : TDataHandle());
    for (const TDataHandle& record : {hero, friendP, stranger}) describePerson(record, state);
    for (const TDataHandle& record : {hall, yard}) {
      state[record.getName() + ".area"] = text(record.getRect(kElemScreenScrollableArea));
      state[record.getName() + ".lightMap"] = record.getPath(kElemScreenLightMap).getFileName();
    }
    const TElement* doorElement = scene.findElement(door);
    state["Door.alpha"] = doorElement ? std::to_string(percentOf(doorElement->getAlpha())) : "none";
    state["scrolling"] = scene.isScrollEnabled() ? "on" : "off";
    state["limits"] = text(scene.getScrollLimits());
    state["brightness"] = std::to_string(percentOf(scene.getBrightness()));
    state["lightMap"] = scene.hasLightMap() ? "on" : "off";
    state["layers"] = std::string(game.getInterfaceBagLayer() ? "interface" : "-") + " " +
                      (game.getInventoryBagLayer() ? "inventory" : "-");
    const TDataHandle& root = doc().getRoot();
    const auto pair = [](int a, int b) { return std::to_string(a) + "/" + std::to_string(b); };
    state["fade"] = pair(root.getInt(kElemGameFadeEffect), root.getInt(kElemGameFadeDelay));
    state["shake"] = game.isShaking() ? pair(game.getShakeAmplitude(), game.getShakePeriod()) : "off";
    const TCursorManager& cursor = *game.getCursorLayer();
    state["cursor"] = cursorName(cursor.getCurrentCursorKey()) + (cursor.isVisible() ? " shown" : " hidden");
    TInteractionState& interaction = game.getInteraction();
    state["hand"] = nameOf(interaction.getCurrent().item) + (interaction.getCurrent().itemPicked ? " picked" : "");
    state["hover"] = nameOf(interaction.getHoverElement());
    state["saved"] = nameOf(interaction.getSavedElement());
    return state;
  }

  // What changed between two descriptions, as sorted "key=value" items.
  static std::string changes(const std::map<std::string, std::string>& before,
                             const std::map<std::string, std::string>& after) {
    std::vector<std::string> items;
    for (const auto& [key, value] : after) {
      const auto old = before.find(key);
      if (old == before.end() || old->second != value) items.push_back(key + "=" + value);
    }
    return join(items, "; ");
  }

  static std::string join(std::vector<std::string> items, const std::string& separator) {
    std::sort(items.begin(), items.end());
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : separator) + item;
    return joined;
  }

  std::string lightMap;
  TRecordingController game;
  TDataHandle hall, yard, menu, slot, menuCursor, pointer, lookCursor, takeCursor, door, bench, gate;
  TDataHandle key, coin, map, verbs, pockets, tools, look, take, big, remarks, percent;
  TDataHandle hero, suit, coat, friendP, stranger;

 private:
  // The Cursor the cursor layer shows, by name; "none" when it shows none.
  std::string cursorName(int key) const {
    for (const auto& [name, record] : mByName) {
      if (record.getKey().objectId == key && record.getKey().tableId == table::kCursors) return name;
    }
    return key == -1 ? "none" : std::to_string(key);
  }

  TDataHandle screen(const std::string& name) {
    const TDataHandle made = make(table::kScreens, doc().getRoot(), kElemScreenLinks, name);
    made.setNamedSprite(kElemScreenSprite, wholePicture("", 640, 480, TPoint(0, 0)));
    // A wall in a far corner: persons walk straight everywhere else.
    made.setPointList(kElemScreenBorderPoints, {TPoint(630, 0), TPoint(639, 0), TPoint(639, 9), TPoint(630, 9)});
    return made;
  }

  TDataHandle object(const TDataHandle& screen, const std::string& name, const TPoint& position, int direction) {
    const TDataHandle made = make(table::kObjects, screen, kElemScreenObjects, name);
    made.setPoint(kElemObjectPosition, position);
    made.setInt(kElemObjectDirection, direction);
    return made;
  }

  TDataHandle person(const std::string& name, const TDataHandle& start) {
    const TDataHandle made = make(table::kPersons, doc().getRoot(), kElemPersonLinks, name);
    made.setLink(kElemPersonStartObject, start);
    return made;
  }

  TDataHandle outfit(const TDataHandle& owner, const std::string& name, int speed) {
    const TDataHandle made = make(table::kOutfits, owner, kElemPersonOutfits, name);
    made.setInt(kElemOutfitPersonSpeed, speed);
    TDataList defaults;
    made.getLinkList(kElemOutfitWalkAnimations, defaults);
    for (const TDataListEntry& entry : defaults.entries()) entry.handle.deleteObject();
    for (const int angle : {0, 90, 180, 270}) {
      make(table::kAnimations, made, kElemOutfitWalkAnimations, "walk").setInt(kElemAnimationDirection, angle);
    }
    return made;
  }

  void describePerson(const TDataHandle& record, std::map<std::string, std::string>& state) {
    TPerson* person = personOf(record);
    const std::string name = record.getName() + ".";
    state[name + "screen"] = nameOf(person->getScreen());
    state[name + "at"] = text(person->getPosition());
    state[name + "facing"] = std::to_string(person->getDirection());
    state[name + "walk"] = person->isWalking() ? "to " + text(person->getWaySystem().getDestination()) + " " +
                                                     nameOf(person->getDestinationObject())
                                               : "no";
    state[name + "sound"] = person->isWalkingSoundPlaying() ? "on" : "off";
    state[name + "walkingSound"] = record.getPath(kElemPersonWalkingSound).getFileName();
    state[name + "speed"] = std::to_string(static_cast<int>(person->getSpeed()));
    std::vector<std::string> items;
    for (const TItem* item : person->getItems()) items.push_back(nameOf(item->getRecord()));
    state[name + "items"] = join(items, " ");
    state[name + "follows"] = person->getFollowTarget() ? nameOf(person->getFollowTarget()->getRecord()) : "none";
    state[name + "active"] = person->isActive() ? "yes" : "no";
    state[name + "alpha"] = std::to_string(percentOf(person->getAlpha()));
    state[name + "outfit"] = nameOf(record.getLink(kElemPersonCurrentOutfit));
    state[name + "comments"] = nameOf(record.getLink(kElemPersonCurrentCommentSet));
    state[name + "font"] = nameOf(record.getLink(kElemPersonFont));
    state[name + "animIndex"] = std::to_string(record.getInt(kElemPersonAnimIndex));
    TBag& interface = person->getInterfaceBag();
    TBag& inventory = person->getInventoryBag();
    state[name + "interface"] = nameOf(interface.getRecord()) + (person->isInterfaceShown() ? " shown" : " hidden") +
                                " " + std::to_string(interface.getAlphaPercent());
    state[name + "inventory"] = nameOf(inventory.getRecord()) + (person->isInventoryShown() ? " shown" : " hidden") +
                                " " + std::to_string(inventory.getAlphaPercent());
    state[name + "command"] = nameOf(interface.getActiveCommand());
  }

  std::map<std::string, TDataHandle> mByName;
};

class SceneCommandsTest : public ::testing::Test {
 protected:
  SceneCommandsTest() {
    lightMap = folder.file("lamp.png");
    EXPECT_TRUE(writeGradientPicture(lightMap, 64, 48, 0x808080, 0xFFFFFF, false));
  }

  std::unique_ptr<TCommandWorld> world() { return std::make_unique<TCommandWorld>(lightMap); }

  GameTestEnvironment env;
  TempFolder folder;
  std::string lightMap;
};

}  // namespace

namespace {

// Normal mode, then skip mode, each in a new game: what changed, the
// services called, and the skip record.  "=" in a skip column: as in normal
// mode.  No part of the table waits.
struct TCommandCase {
  TNamedPart part;
  const char* changes;
  const char* skipChanges = "=";
  const char* calls = "";
  const char* skipCalls = "=";
  const char* record = "Hero@Hall";
};

TEST_F(SceneCommandsTest, EachCommandChangesWhatItNamesInNormalAndSkipMode) {
  const TCommandCase cases[] = {
      {{17, "Key", 0, "Friend"}, "Friend.items=Key Map"},
      {{17, "Key"}, "Hero.items=Coin Key"},
      {{18, "Coin", 0, "Hero"}, "Hero.items=; hand=none"},
      {{18, "Map", 0, "Friend"}, "Friend.items="},
      {{31, "Bench", 0, "Hero"}, "Hero.sound=on; Hero.walk=to 400,300 Bench", "Hero.walk=to 400,300 Bench"},
      {{97, "Bench"}, "Hero.sound=on; Hero.walk=to 400,300 Bench", "Hero.walk=to 400,300 Bench"},
      {{32, "Hero"}, ""},
      {{41}, "", "=", "showCursor"},
      {{42}, "cursor=LookCursor hidden", "=", "hideCursor"},
      {{43}, "", "=", "showBags"},
      {{44}, "layers=- -", "=", "hideBags"},
      {{45, "Take"}, "Hero.command=Take; cursor=TakeCursor shown"},
      // Entering Yard: a new scene without the door, not scrolled by the
      // edges, the cursor of the chosen command kept, the interaction
      // cleared.
      {{46, "Yard"},
       "Door.alpha=none; hand=none; hover=none; saved=none; screen=Yard; scrolling=off",
       "",
       "clearInteraction",
       "",
       "Hero@Yard"},
      {{46}, "", "", "", "", "Hero@Hall"},
      {{47, "Hero", 200, "", 350}, "Hero.sound=on; Hero.walk=to 200,350 none", "Hero.walk=to 200,350 none"},
      {{96, "Friend", 200, "", 350}, "Friend.walk=to 200,350 none"},
      {{48, "Bench"}, "scrolling=off", "=", "setScrollTarget 400,300 centred"},
      {{49, "", 30, "", 40}, "scrolling=off", "=", "setScrollTarget 30,40"},
      {{50, "Gate", 0, "Friend"}, "Friend.at=200,350; Friend.facing=0; Friend.screen=Yard; hover=none"},
      {{51, "Coat"}, "Hero.outfit=Coat; Hero.speed=250"},
      {{51}, ""},
      {{52, "Remarks", 0, "Friend"}, "Friend.comments=Remarks"},
      {{52, "", 0, "Hero"}, ""},
      {{54, "Stranger"},
       "Door.alpha=none; hand=none; hover=none; saved=none; screen=Yard; scrolling=off",
       "",
       "clearInteraction",
       "",
       "Hero@Yard"},
      {{56, "", 0}, "Hero.interface=Verbs hidden 100"},
      {{56, "", 1}, ""},
      {{56, "", 2}, "Hero.interface=Verbs hidden 100"},
      {{56, "", 3}, ""},
      {{57, "", 2}, "Hero.inventory=Pockets hidden 100"},
      {{58, "Friend", 180}, "Friend.facing=180"},
      {{60, "Friend", 0}, "", "=", "setFollowPerson Friend|setFollowEnabled 1"},
      {{60, "", 1}, "", "=", "setFollowPerson Hero|setFollowEnabled 0"},
      {{80, "", 0, "Friend"}, "Friend.items=; hand=none"},
      {{81, "Hero", 0, "Friend"}, "Friend.items=; Hero.items=Coin Map"},
      {{82, "Friend", 500}, "Friend.speed=500"},
      {{85, "Friend", 1, "", 50}, "Hero.follows=Friend; Hero.sound=on; Hero.walk=to 400,300 none"},
      {{85, "Friend", 0, "", 50}, "Friend.follows=Hero; Friend.walk=to 100,300 none"},
      // Without a person both sides are the current one: nobody follows.
      {{85, "", 1, "", 50}, ""},
      {{85, "", 0, "", 50}, ""},
      {{88, "Hero", 0, "", 0, "run.wav"}, "Hero.walkingSound=run.wav"},
      {{89, "Big", 0, "Friend"}, "Friend.font=Big"},
      // A new or cleared bag drops the item in hand, the hovered and the
      // saved element.
      {{90, "Tools", 0, "Friend"}, "Friend.interface=Tools shown 100; hand=none; hover=none; saved=none", "=",
       "clearInteraction"},
      {{90, "", 0, "Hero"}, "Hero.command=none; hand=none; hover=none; saved=none", "=", "clearInteraction"},
      {{91, "Tools", 0, "Friend"}, "Friend.inventory=Tools shown 100; hand=none; hover=none; saved=none", "=",
       "clearInteraction"},
      {{91, "Verbs", 0, "Hero"}, ""},
      {{94, "Pointer"}, "cursor=Pointer shown"},
      // The chosen command's cursor is shown already.
      {{94}, ""},
      {{98, "Friend", 1}, "Friend.active=no"},
      {{98, "Friend", 0}, ""},
      {{99}, "saved=Friend"},
      // The saved element is clicked again: the hero turns to the front.
      {{100}, "Hero.facing=270; hover=Hero"},
      {{106}, "saved=none"},
      {{108, "", 5, "", 100}, "shake=5/100"},
      {{108, "", 0, "", 100}, ""},
      {{109}, "shake=off"},
      {{110, "", 3, "", 700}, "fade=3/700"},
      {{111, "Door", 40}, "Door.alpha=40"},
      {{111, "Friend", 40, "Percent"}, "Friend.alpha=70"},
      {{111, "Key", 40}, ""},
      {{112, "", 50}, "Hero.interface=Verbs shown 50"},
      {{113, "", 50}, "Hero.inventory=Pockets shown 50"},
      {{114, "Hall", 0, "", 0, "lamp"}, "Hall.lightMap=lamp.png; lightMap=on"},
      {{114, "", 0, "", 0, "lamp"}, "Hall.lightMap=lamp.png; lightMap=on"},
      {{114, "Yard", 0, "", 0, "lamp"}, "Yard.lightMap=lamp.png"},
      {{115, "", 50}, "brightness=50"},
      {{115, "", 101}, ""},
      {{116, "Friend", 40}, "Friend.alpha=40"},
      {{116, "", 40, "Percent"}, "Hero.alpha=70"},
      {{117, "Key", 1}, "hand=Key picked"},
      {{117, "Key", 0}, "hand=Key"},
      {{124, "Friend", 3}, "Friend.animIndex=3"},
      {{124, "", 2}, "Hero.animIndex=2"},
      {{126, "Hall", 10, "", 600}, "Hall.area=10,-1,600,-1; limits=10,0,600,480"},
      {{126, "", 10, "", 600}, "Hall.area=10,-1,600,-1; limits=10,0,600,480"},
      {{126, "Yard", 10, "", 600}, "Yard.area=10,-1,600,-1"},
      {{127, "Hall", 5, "", 400}, "Hall.area=-1,5,-1,400; limits=0,5,640,400"},
      // The hero stands at the gate facing away from it, at once also when
      // skipped; the screen changes only when not.
      {{10, "Gate", 0, "Hero"},
       "Door.alpha=none; Hero.at=200,350; Hero.facing=0; Hero.screen=Yard; hand=none; "
       "hover=none; saved=none; screen=Yard; scrolling=off",
       "Hero.at=200,350; Hero.facing=0; Hero.screen=Yard; hover=none", "clearInteraction", "", "Hero@Yard"},
      {{12, "Friend"}, "hand=none; hover=none; person=Friend; saved=none", "", "switchPerson Friend 0 |clearInteraction", "",
       "Friend@Hall"},
      {{12, "Stranger", 1},
       "Door.alpha=none; hand=none; hover=none; person=Stranger; saved=none; screen=Yard; scrolling=off",
       "", "switchPerson Stranger 1 |clearInteraction|clearInteraction", "", "Stranger@Yard"},
      // Nobody named: in a skip neither the person nor the screen is noted.
      {{12}, "hand=none; hover=none; saved=none", "", "switchPerson  0 |clearInteraction", "", "Hero@Hall"},
  };
  for (const TCommandCase& c : cases) {
    for (const bool skipMode : {false, true}) {
      std::unique_ptr<TCommandWorld> game = world();
      const TNamedPart& named = c.part;
      const auto before = game->describe();
      const TPartOutcome outcome = game->runPart(named, skipMode);
      std::string calls;
      for (const std::string& call : game->game.calls) calls += (calls.empty() ? "" : "|") + call;
      const std::string where = "command " + std::to_string(named.command) + " " + named.link + " " +
                                std::to_string(named.number) + " " + named.altLink + (skipMode ? " skipped" : "");
      const std::string skipChanges = c.skipChanges;
      const std::string skipCalls = c.skipCalls;
      EXPECT_EQ(TCommandWorld::changes(before, game->describe()),
                skipMode && skipChanges != "=" ? skipChanges : std::string(c.changes))
          << where;
      EXPECT_EQ(calls, skipMode && skipCalls != "=" ? skipCalls : std::string(c.calls)) << where;
      EXPECT_FALSE(outcome.waited) << where;
      if (skipMode) {
        EXPECT_EQ(outcome.record, c.record) << where;
      }
    }
  }
}

TEST_F(SceneCommandsTest, WalkAndWaitHoldsTheActionUntilThePersonArrives) {
  for (const TNamedPart& walk : {TNamedPart{119, "Bench", 0, "Hero"}, TNamedPart{120, "Hero", 400, "", 300}}) {
    std::unique_ptr<TCommandWorld> game = world();
    TPerson* hero = game->personOf(game->hero);
    TRunningAction* running = startAction(game->action({walk, {17, "Key"}}));
    tickActions();
    EXPECT_TRUE(hero->isWalking()) << walk.command;
    EXPECT_TRUE(hero->isWalkingSoundPlaying()) << walk.command;
    EXPECT_TRUE(running->isWaitStarted()) << walk.command;
    EXPECT_EQ(running->getResumeIndex(), 0) << walk.command;
    // Run again, the part only looks whether the walk is over: it does not
    // start it anew.
    GameTestEnvironment::advance(100);
    game->game.updateWalking();
    const TPoint halfway = hero->getPosition();
    tickActions();
    EXPECT_EQ(hero->getPosition(), halfway) << walk.command;
    EXPECT_FALSE(game->holds(game->hero, game->key)) << walk.command;
    hero->finishWalk();
    tickActions();
    EXPECT_TRUE(game->holds(game->hero, game->key)) << walk.command;
    EXPECT_FALSE(running->isWaitStarted()) << walk.command;
    EXPECT_TRUE(running->isFinished()) << walk.command;
  }
}

TEST_F(SceneCommandsTest, SkippedWalkAndWaitStartsTheWalkSilentlyAndEndsItsWait) {
  // Skipped from the start: the walk begins without its sound and the
  // action runs on.
  for (const TNamedPart& walk : {TNamedPart{119, "Bench", 0, "Hero"}, TNamedPart{120, "Hero", 400, "", 300}}) {
    std::unique_ptr<TCommandWorld> game = world();
    TPerson* hero = game->personOf(game->hero);
    TRunningAction* running = startAction(game->action({walk, {17, "Key"}}));
    EXPECT_FALSE(game->run(*running, true).waited) << walk.command;
    EXPECT_EQ(text(hero->getWaySystem().getDestination()), "400,300") << walk.command;
    EXPECT_TRUE(hero->isWalking()) << walk.command;
    EXPECT_FALSE(hero->isWalkingSoundPlaying()) << walk.command;
    EXPECT_TRUE(game->holds(game->hero, game->key)) << walk.command;
  }

  // Skipped while it waits: the wait is over, so the walk after the
  // cutscene is started and waited for as any other.
  std::unique_ptr<TCommandWorld> game = world();
  TPerson* hero = game->personOf(game->hero);
  const TDataHandle cutscene =
      game->action({{67}, {119, "Bench", 0, "Hero"}, {68}, {120, "Hero", 200, "", 350}, {17, "Key"}});
  TRunningAction* running = startAction(cutscene);
  tickActions();
  ASSERT_TRUE(running->isWaitStarted());
  gCutsceneActionKey = cutscene.getKey();
  skipCutscene();
  EXPECT_EQ(text(hero->getPosition()), "400,300");
  EXPECT_FALSE(running->isWaitStarted());
  EXPECT_EQ(running->getResumeIndex(), 3);
  tickActions();
  EXPECT_TRUE(hero->isWalking());
  EXPECT_EQ(text(hero->getWaySystem().getDestination()), "200,350");
  EXPECT_FALSE(game->holds(game->hero, game->key));
  hero->finishWalk();
  tickActions();
  EXPECT_TRUE(game->holds(game->hero, game->key));
}

TEST_F(SceneCommandsTest, WaitForWalkWaitsWhileThePersonWalksUntilItIsStopped) {
  std::unique_ptr<TCommandWorld> game = world();
  TPerson* friendP = game->personOf(game->friendP);
  TRunningAction* running = startAction(game->action({{47, "Friend", 200, "", 350}, {32, "Friend"}, {17, "Key"}}));
  tickActions();
  EXPECT_TRUE(friendP->isWalking());
  EXPECT_EQ(running->getResumeIndex(), 1);
  tickActions();
  EXPECT_FALSE(game->holds(game->hero, game->key));
  // Stopped by an action behind it: the wait ends at the next tick.
  startAction(game->action({{87, "Friend"}}));
  tickActions();
  EXPECT_FALSE(friendP->isWalking());
  EXPECT_FALSE(game->holds(game->hero, game->key));
  tickActions();
  EXPECT_TRUE(game->holds(game->hero, game->key));

  // Skipped, nothing waits for the walk.
  game.reset();
  std::unique_ptr<TCommandWorld> skipped = world();
  running = startAction(skipped->action({{47, "Friend", 200, "", 350}, {32, "Friend"}, {17, "Key"}}));
  EXPECT_FALSE(skipped->run(*running, true).waited);
  EXPECT_TRUE(skipped->personOf(skipped->friendP)->isWalking());
  EXPECT_TRUE(skipped->holds(skipped->hero, skipped->key));
}

TEST_F(SceneCommandsTest, TheActionThatOpensAMenuGoesOnWhileTheOthersPause) {
  for (const TNamedPart& change : {TNamedPart{46, "Menu"}, TNamedPart{10, "Slot", 0, "Hero"}}) {
    std::unique_ptr<TCommandWorld> game = world();
    TRunningAction* other = startAction(game->action({{30, "", 5000}}));
    TRunningAction* opener = startAction(game->action({change, {30, "", 1000}, {17, "Key"}}));
    tickActions();
    EXPECT_EQ(game->game.getScreen().getRecord(), game->menu) << change.command;
    EXPECT_TRUE(game->game.getScreen().isMenu()) << change.command;
    EXPECT_TRUE(other->isPaused()) << change.command;
    EXPECT_FALSE(opener->isPaused()) << change.command;
    GameTestEnvironment::advance(1001);
    tickActions();
    EXPECT_TRUE(game->holds(game->hero, game->key)) << change.command;
  }
}

TEST_F(SceneCommandsTest, ASkippedCutsceneEndsOnTheScreenAndWithThePersonItNoted) {
  // The hero is at the gate at once; Yard is entered when the skip ends.
  std::unique_ptr<TCommandWorld> game = world();
  TDataHandle cutscene = game->action({{67}, {30, "", 5000}, {10, "Gate", 0, "Hero"}, {68}});
  startAction(cutscene);
  tickActions();
  gCutsceneActionKey = cutscene.getKey();
  skipCutscene();
  EXPECT_EQ(nameOf(game->game.getScreen().getRecord()), "Yard");
  EXPECT_EQ(text(game->personOf(game->hero)->getPosition()), "200,350");

  // A change of person without a person named leaves the one noted before.
  game.reset();  // one game at a time
  game = world();
  cutscene = game->action({{67}, {30, "", 5000}, {10, "Gate", 0, "Hero"}, {12, "Friend"}, {12}, {68}});
  startAction(cutscene);
  tickActions();
  gCutsceneActionKey = cutscene.getKey();
  skipCutscene();
  EXPECT_EQ(nameOf(game->game.getCurrentPerson()->getRecord()), "Friend");
  EXPECT_EQ(nameOf(game->game.getScreen().getRecord()), "Hall");
}

TEST_F(SceneCommandsTest, NoChangeOfPersonWhileSomeoneTalksAndTheActionGoesOn) {
  std::unique_ptr<TCommandWorld> game = world();
  game->game.startDialog(game->make(table::kDialogs, {}, -1, "Chat"));
  ASSERT_FALSE(game->game.isIdle());
  TRunningAction* running = startAction(game->action({{12, "Friend"}, {17, "Key"}}));
  tickActions();
  EXPECT_EQ(game->game.getCurrentPerson(), game->personOf(game->hero));
  EXPECT_TRUE(game->holds(game->hero, game->key));
  EXPECT_TRUE(running->isFinished());
  EXPECT_TRUE(game->game.calls.empty());
  game->game.endDialog();
  startAction(game->action({{12, "Friend"}}));
  tickActions();
  EXPECT_EQ(game->game.getCurrentPerson(), game->personOf(game->friendP));
}

TEST_F(SceneCommandsTest, ToggledTwiceTheInterfaceIsHiddenAndShownAgain) {
  std::unique_ptr<TCommandWorld> game = world();
  TPerson* hero = game->personOf(game->hero);
  startAction(game->action({{56, "", 2}, {30, "", 100}, {56, "", 2}}));
  tickActions();
  EXPECT_FALSE(hero->isInterfaceShown());
  GameTestEnvironment::advance(101);
  tickActions();
  EXPECT_TRUE(hero->isInterfaceShown());
}

TEST_F(SceneCommandsTest, TheCursorOfTheMenuOrOfTheChosenCommand) {
  std::unique_ptr<TCommandWorld> game = world();
  TCursorManager& cursor = *game->game.getCursorLayer();
  game->game.getScreen().changeScreen(game->menu, false, false, true);
  cursor.selectCursor(true, game->pointer.getKey().objectId, true);
  game->runPart({94}, false);
  EXPECT_EQ(cursor.getCurrentCursorKey(), game->menuCursor.getKey().objectId);
  // The active state is kept.
  EXPECT_TRUE(cursor.isCurrentActive());
  EXPECT_EQ(game->describe()["cursor"], "MenuCursor shown");

  // Without a chosen command nothing is selected.
  game.reset();  // one game at a time
  game = world();
  game->game.getCursorLayer()->selectCursor(false, game->pointer.getKey().objectId, true);
  game->personOf(game->hero)->getInterfaceBag().selectCommand({});
  const int before = game->game.getCursorLayer()->getCurrentCursorKey();
  game->runPart({94}, false);
  EXPECT_EQ(game->game.getCursorLayer()->getCurrentCursorKey(), before);
}

TEST_F(SceneCommandsTest, TheActiveCommandStaysSelected) {
  std::unique_ptr<TCommandWorld> game = world();
  TPerson* hero = game->personOf(game->hero);
  TElement* lookButton = hero->getInterfaceBag().findElement(game->look);
  TElement* takeButton = hero->getInterfaceBag().findElement(game->take);
  ASSERT_NE(lookButton, nullptr);
  ASSERT_NE(takeButton, nullptr);
  // A button shows its picture for selected or not.
  const auto shows = [](const TElement* button) {
    return button->getSprite() ? button->getSprite()->getMotiv().getPath().getFileName() : std::string("none");
  };
  ASSERT_EQ(hero->getInterfaceBag().getActiveCommand(), game->look);
  game->runPart({105, "Look", 0}, false);
  EXPECT_EQ(shows(lookButton), "Look-on.png");
  game->runPart({105, "Take", 1}, false);
  EXPECT_EQ(shows(takeButton), "Take-on.png");
  game->runPart({105, "Take", 0}, false);
  EXPECT_EQ(shows(takeButton), "Take-off.png");
}

TEST_F(SceneCommandsTest, AFollowerStopsFollowingAndStands) {
  std::unique_ptr<TCommandWorld> game = world();
  TPerson* friendP = game->personOf(game->friendP);
  game->runPart({85, "Friend", 0, "", 50}, false);
  ASSERT_EQ(friendP->getFollowTarget(), game->personOf(game->hero));
  ASSERT_TRUE(friendP->isWalking());
  game->runPart({86, "Friend"}, false);
  EXPECT_EQ(friendP->getFollowTarget(), nullptr);
  EXPECT_FALSE(friendP->isWalking());
}

}  // namespace
