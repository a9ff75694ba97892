// The scene commands of the action parts: what each one calls on the
// controller, the screen, the persons, their bags and the interaction state,
// in normal mode and while a cutscene is skipped.
#include "player/game/scene_commands.h"

#include "player/data/game_element_ids.h"
#include "player/game/action_part_arguments.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/scene/bag.h"
#include "player/scene/element.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"

namespace {

// The numbers are matched against the `command` that runSceneCommand is given, so changing one
// changes which command an action part runs. A new number also needs a case in one of the switches
// below, or it does nothing.
enum TSceneCommand : int {
  kChangeToObjectScreen = 10,
  kSwitchPerson = 12,
  kAddItem = 17,
  kRemoveItem = 18,
  kWalkToObject = 31,
  kWaitForWalk = 32,
  kShowCursor = 41,
  kHideCursor = 42,
  kShowBags = 43,
  kHideBags = 44,
  kSelectCommand = 45,
  kChangeScreen = 46,
  kWalkToPoint = 47,
  kScrollToObject = 48,
  kScrollToPoint = 49,
  kPlaceAtObject = 50,
  kSetOutfit = 51,
  kSetCommentSet = 52,
  kChangeToPersonScreen = 54,
  kShowInterface = 56,
  kShowInventory = 57,
  kSetDirection = 58,
  kCameraFollow = 60,
  kRemoveAllItems = 80,
  kGiveAllItems = 81,
  kSetSpeed = 82,
  kFollow = 85,
  kStopFollowing = 86,
  kStopWalking = 87,
  kSetWalkingSound = 88,
  kSetFont = 89,
  kSetInterface = 90,
  kSetInventory = 91,
  kSelectCursor = 94,
  kWalkToPointAgain = 96,
  kWalkToObjectAgain = 97,
  kSetInactive = 98,
  kSaveHover = 99,
  kRestoreHover = 100,
  kSelectButton = 105,
  kClearSavedHover = 106,
  kStartShake = 108,
  kStopShake = 109,
  kSetFade = 110,
  kFadeElement = 111,
  kFadeInterface = 112,
  kFadeInventory = 113,
  kSetLightMap = 114,
  kSetBrightness = 115,
  kFadePerson = 116,
  kSetItem = 117,
  kWalkToObjectAndWait = 119,
  kWalkToPointAndWait = 120,
  kSetAnimationIndex = 124,
  kSetScrollColumns = 126,
  kSetScrollRows = 127,
};

// One run of a scene command.
struct TSceneCall {
  // The references and the pointer borrow from runSceneCommand and its caller, so a call must not
  // be kept after the command returns.
  TGameController& game;
  TRunningAction& running;
  const TPartArguments& args;
  bool skipMode;
  // Never null: runSceneCommand puts in a local record when it was given none, so the commands
  // write to it in skip mode without a check.
  TCutsceneSkipRecord* skip;

  // The person an argument names, or the current person.
  TPerson* person(const TDataHandle& record) const { return game.findPersonOrCurrent(record); }
  TScreen& screen() const { return game.getScreen(); }
};

// The Screen that owns an object, or empty.
TDataHandle screenOfObject(const TDataHandle& object) {
  // Only the direct parent is looked at, so an object that lies deeper or belongs to another table
  // gives an empty handle.
  const TDataHandle parent = object.getParent();
  return parent.getKey().tableId == table::kScreens ? parent : TDataHandle();
}

// Modes 0 hide, 1 show, 2 toggle; anything else leaves the bag as it is.
bool shownByMode(int mode, bool shown, bool& show) {
  // The result tells whether to act at all, and `show` is set only when it is true. Mode 2 on a
  // shown bag gives show = false, while mode 5 returns false and the caller leaves the bag alone.
  switch (mode) {
    case 0: show = false; return true;
    case 1: show = true; return true;
    case 2: show = !shown; return true;
    default: return false;
  }
}

// Screen and current-person changes: at once, or noted for the end of a
// skipped cutscene.  Entering a menu screen pauses every running action;
// the one that changed the screen goes on.
void changeToObjectScreen(const TSceneCall& call) {
  // The skip notes the screen but moves the person at once, so that later commands of the skipped
  // cutscene find the person in the new place. AL names the person and L the object.
  if (call.skipMode) {
    const TDataHandle screen = screenOfObject(call.args.link);
    // An object without an owning screen keeps the screen noted before it.
    if (!screen.isEmpty()) call.skip->screen = screen;
    call.screen().placePersonAtObject(call.args.altLink, call.args.link);
  } else {
    call.screen().changeToObjectScreen(call.args.altLink, call.args.link, call.args.number != 0);
  }
  call.running.setPaused(false);
}

void changeScreen(const TSceneCall& call) {
  if (call.skipMode) {
    // Nothing to enter: the screen the skip ends in stays.
    if (!call.args.link.isEmpty()) call.skip->screen = call.args.link;
  } else {
    // Only skip mode filters out an empty link; in normal mode the link goes to the screen as it
    // is.
    call.screen().changeScreen(call.args.link, call.args.number != 0, false, true);
  }
  call.running.setPaused(false);
}

void changeToPersonScreen(const TSceneCall& call) {
  const TPerson* person = call.person(call.args.link);
  if (!person) return;
  if (call.skipMode) {
    // The person's screen is read at the moment of the command, so a later move of that person in
    // the same skip does not change what was noted. A person without a screen leaves the note
    // alone.
    if (!person->getScreen().isEmpty()) call.skip->screen = person->getScreen();
  } else {
    call.screen().changeScreen(person->getScreen(), call.args.number != 0, false, true);
  }
}

void switchPerson(const TSceneCall& call) {
  if (call.skipMode) {
    // Only a person of the game is noted: without one the person and the
    // screen the skip ends with stay as they are.
    const TPerson* person = call.game.findPerson(call.args.link);
    if (!person) return;
    call.skip->person = person->getRecord();
    // Person and screen are noted together, replacing a screen noted earlier in the skip. An empty
    // screen is written too; saveState then keeps the scene behind the menu.
    call.skip->screen = person->getScreen();
    return;
  }
  // Not while someone speaks or a conversation runs; the part does not wait.
  if (call.game.isIdle()) call.game.switchPerson(call.args.link, call.args.number != 0, TDataHandle());
}

// Walking; a skipped cutscene walks without the walking sound and finishes
// every walk at its end.
TSceneStep walkAndWait(const TSceneCall& call, TPerson* walker, bool toObject) {
  // Both modes start the walk through this one helper; without a walker it does nothing, and the
  // command still runs to its end.
  const auto walk = [&] {
    if (!walker) return;
    if (toObject) {
      walker->walkToObject(call.args.link, false, call.skipMode);
    } else {
      walker->walkTo(call.args.number, call.args.altNumber, call.skipMode);
    }
  };
  if (call.skipMode) {
    walk();
    // A wait begun before the skip is over too.
    call.running.setWaitStarted(false);
    return TSceneStep::kNext;
  }
  // The command is run again for as long as it returns kWait. The first run starts the walk and
  // sets the flag, later runs only look whether it goes on. Without the flag each run would start
  // the walk anew.
  if (!call.running.isWaitStarted()) {
    walk();
    call.running.setWaitStarted(true);
    return TSceneStep::kWait;
  }
  // A missing walker ends the wait on the second run, so the action cannot hang on it.
  if (walker && walker->isWalking()) return TSceneStep::kWait;
  // The flag belongs to the running action, not to this part: left set, it would make the next
  // waiting walk of the action skip its own start.
  call.running.setWaitStarted(false);
  return TSceneStep::kNext;
}

void follow(const TSceneCall& call) {
  TPerson* named = call.person(call.args.link);
  TPerson* current = call.game.getCurrentPerson();
  // I = 1 makes the current person follow the named one; any other number makes the named one
  // follow the current.
  TPerson* follower = call.args.number == 1 ? current : named;
  TPerson* target = call.args.number == 1 ? named : current;
  // An empty person names the current one: nobody follows itself.
  if (!follower || !target || follower == target) return;
  follower->follow(target, call.args.altLink, call.args.altNumber);
}

// Bags and the cursor of the current person.
void selectCursor(const TSceneCall& call) {
  TCursorManager* cursor = call.game.getCursorLayer();
  if (!cursor) return;
  // The cursor comes from the first source that applies: the one L names, then the cursor of a
  // menu screen, then the active command. Outside a menu and without an active command the cursor
  // stays as it is.
  if (!call.args.link.isEmpty()) {
    cursor->selectCursorKeepState(call.args.link.getKey().objectId, true);
  } else if (call.screen().isMenu()) {
    cursor->selectCursorKeepState(call.screen().getRecord().getLink(kElemScreenCursor).getKey().objectId, true);
  } else {
    const TDataHandle command = call.game.getActiveCommand();
    if (!command.isEmpty()) cursor->selectCursorKeepState(command.getKey().objectId, false);
  }
}

void selectButton(const TSceneCall& call, TPerson& current) {
  TBag& interface = current.getInterfaceBag();
  // The interface bag is searched first, so an element found there hides one in the inventory bag;
  // an element in neither is ignored.
  TElement* element = interface.findElement(call.args.link);
  if (!element) element = current.getInventoryBag().findElement(call.args.link);
  if (!element) return;
  if (call.args.number != 0) {
    element->setSelected(true);
  } else if (!(element->getRecord() == interface.getActiveCommand())) {
    // The active command always stays selected.
    element->setSelected(false);
  }
}

// True means that the command belongs to this group, not that it had an effect: without a current
// person nearly all of these do nothing and still return true. False lets runSceneCommand try the
// next group.
bool runBagCommand(const TSceneCall& call, int command) {
  TPerson* current = call.game.getCurrentPerson();
  bool show = false;
  switch (command) {
    case kSelectCommand:
      if (current) current->getInterfaceBag().selectCommand(call.args.link);
      return true;
    case kShowInterface:
      if (current && shownByMode(call.args.number, current->isInterfaceShown(), show)) current->showInterface(show);
      return true;
    case kShowInventory:
      if (current && shownByMode(call.args.number, current->isInventoryShown(), show)) current->showInventory(show);
      return true;
    case kSelectButton:
      if (current) selectButton(call, *current);
      return true;
    case kFadeInterface:
      if (current) current->getInterfaceBag().fadeTo(call.args.number, call.args.altNumber);
      return true;
    case kFadeInventory:
      if (current) current->getInventoryBag().fadeTo(call.args.number, call.args.altNumber);
      return true;
    case kSelectCursor:
      selectCursor(call);
      return true;
    default:
      return false;
  }
}

// Elements fade to AL's value, or to I without AL.
void fadeElement(const TSceneCall& call, TElement* element) {
  if (!element) return;
  // With I = 100 and an AL record that holds 40, the element fades to 40; with an empty AL it
  // fades to 100.
  const int percent = call.args.altLink.isEmpty() ? call.args.number : call.args.altLink.getInt(kElemValueInt);
  element->fadeTo(percent, call.args.altNumber);
}

// Screens: the current one when the link is empty.
TDataHandle screenRecord(const TSceneCall& call) {
  return call.args.link.isEmpty() ? call.screen().getRecord() : call.args.link;
}

void setLightMap(const TSceneCall& call) {
  const TDataHandle screen = screenRecord(call);
  screen.setPath(kElemScreenLightMap, call.args.path);
  // The path is stored in the screen's record in any case, but the light map is loaded only for
  // the screen on show. The test for empty matters because two empty handles could otherwise count
  // as the same screen.
  if (!screen.isEmpty() && screen == call.screen().getRecord()) call.screen().loadLightMap();
}

// The scrollable area of a screen gets new columns (or rows); the scene
// view follows when it shows that screen.
void setScrollableArea(const TSceneCall& call, bool columns) {
  const TDataHandle screen = screenRecord(call);
  if (screen.isEmpty()) return;
  // The whole rectangle is read first so that the other axis survives. New columns 100 and 500 on
  // an area of 0 to 640 by 0 to 480 give 100 to 500 by 0 to 480.
  TRect area = screen.getRect(kElemScreenScrollableArea);
  if (columns) {
    area.left = call.args.number;
    area.right = call.args.altNumber;
  } else {
    area.top = call.args.number;
    area.bottom = call.args.altNumber;
  }
  screen.setRect(kElemScreenScrollableArea, area);
  if (screen == call.screen().getRecord()) call.screen().setScrollLimits(area.left, area.top, area.right, area.bottom);
}

bool runCameraCommand(const TSceneCall& call, int command) {
  TGameController& game = call.game;
  const TPartArguments& args = call.args;
  switch (command) {
    case kShowCursor: game.showCursor(); return true;
    case kHideCursor: game.hideCursor(); return true;
    case kShowBags: game.showBags(); return true;
    case kHideBags: game.hideBags(); return true;
    case kScrollToObject:
    case kScrollToPoint:
      if (command == kScrollToObject) {
        // The object's position is read once, here, so an object that moves afterwards does not
        // take the scroll target with it.
        game.setScrollTarget(args.link.getPoint(kElemObjectPosition), true);
      } else {
        game.setScrollTarget(TPoint(args.number, args.altNumber), false);
      }
      // Applies to both kinds of target, and comes after the target is set.
      call.screen().setScrollEnabled(false);
      return true;
    case kCameraFollow:
      // An empty link names the current person. The person is set even when the next call turns
      // the following off.
      game.setFollowPerson(call.person(args.link));
      // The number is inverted: 0 turns the following on and any other number turns it off.
      game.setFollowEnabled(args.number == 0);
      return true;
    case kStartShake:
      if (args.number >= 1) game.startShake(args.number, args.altNumber);
      return true;
    case kStopShake: game.stopShake(); return true;
    case kSetFade:
      // The fade is kept in the Game object rather than in the controller, so nothing fades at
      // this point.
      game.getAdventure().getRoot().setInt(kElemGameFadeEffect, args.number);
      game.getAdventure().getRoot().setInt(kElemGameFadeDelay, args.altNumber);
      return true;
    case kSetLightMap: setLightMap(call); return true;
    case kSetBrightness: call.screen().setBrightness(args.number); return true;
    case kSetScrollColumns:
    case kSetScrollRows:
      setScrollableArea(call, command == kSetScrollColumns);
      return true;
    default: return false;
  }
}

bool runInteractionCommand(const TSceneCall& call, int command) {
  TInteractionState& interaction = call.game.getInteraction();
  switch (command) {
    case kSaveHover: interaction.saveHover(); return true;
    case kRestoreHover: interaction.restoreHover(); return true;
    case kClearSavedHover: interaction.clearSaved(); return true;
    // I = 1 passes true and any other number passes false.
    case kSetItem: interaction.setItem(call.args.link, call.args.number == 1); return true;
    case kFadeElement: fadeElement(call, call.game.findElement(call.args.link)); return true;
    default: return false;
  }
}

// The commands on one person: the one L names (the current one without
// it), or AL for those whose L names the thing given.
TSceneStep runPersonCommand(const TSceneCall& call, int command) {
  const TPartArguments& args = call.args;
  // Both are looked up for every command, although most use one. Where L names an item, a font or
  // an outfit, `byLink` has no meaning and must not be used; likewise `byAltLink` where AL holds a
  // value. Either may be null, hence the tests below.
  TPerson* byLink = call.person(args.link);
  TPerson* byAltLink = call.person(args.altLink);
  switch (command) {
    case kAddItem:
      if (byAltLink) byAltLink->addItem(args.link);
      break;
    case kRemoveItem:
      // The interaction state lets go of the item before the person loses it, and does so even
      // when there is no person to take it from.
      call.game.getInteraction().releaseItem(args.link);
      if (byAltLink) byAltLink->removeItem(args.link);
      break;
    case kWalkToObject:
    case kWalkToObjectAgain:
      if (byAltLink) byAltLink->walkToObject(args.link, false, call.skipMode);
      break;
    case kWaitForWalk:
      // A skip never waits here, as its walks are finished at its end.
      if (!call.skipMode && byLink && byLink->isWalking()) return TSceneStep::kWait;
      break;
    case kWalkToPoint:
    case kWalkToPointAgain:
      if (byLink) byLink->walkTo(args.number, args.altNumber, call.skipMode);
      break;
    case kPlaceAtObject: call.screen().placePersonAtObject(args.altLink, args.link); break;
    case kSetOutfit:
      if (args.link.isEmpty()) break;
      // The outfit's parent record names its owner, so AL is not looked at. An empty link is
      // turned away first, because its parent would name nobody and person() would fall back to
      // the current person.
      if (TPerson* owner = call.person(args.link.getParent())) owner->setOutfit(args.link);
      break;
    case kSetCommentSet:
      if (!args.link.isEmpty() && byAltLink) byAltLink->setCommentSet(args.link);
      break;
    case kSetDirection:
      if (byLink) byLink->setDirection(args.number);
      break;
    case kRemoveAllItems:
      // No particular item is named, so whatever the interaction holds is dropped before the bag
      // is emptied.
      call.game.getInteraction().dropItem(false);
      if (byAltLink) byAltLink->removeAllItems();
      break;
    case kGiveAllItems:
      // AL gives and L receives; an empty one stands for the current person.
      if (byAltLink) byAltLink->giveAllItemsTo(byLink);
      break;
    case kSetSpeed:
      if (byLink) byLink->setSpeed(args.number);
      break;
    case kFollow: follow(call); break;
    case kStopFollowing:
      if (byLink) byLink->stopFollowing();
      break;
    case kStopWalking:
      if (byLink) byLink->stopWalking(true);
      break;
    case kSetWalkingSound:
      if (byLink) byLink->setWalkingSound(args.path);
      break;
    case kSetFont:
      if (byAltLink) byAltLink->setFont(args.link);
      break;
    case kSetInterface:
      if (byAltLink) byAltLink->setInterface(args.link);
      break;
    case kSetInventory:
      if (byAltLink) byAltLink->setInventory(args.link);
      break;
    case kSetInactive:
      // The number is inverted: 1 makes the person inactive, everything else makes it active
      // again.
      if (byLink) byLink->setActive(args.number != 1);
      break;
    // The person fades by the rule for elements, so AL may hold the percent and is not a person
    // here.
    case kFadePerson: fadeElement(call, byLink); break;
    case kWalkToObjectAndWait: return walkAndWait(call, byAltLink, true);
    case kWalkToPointAndWait: return walkAndWait(call, byLink, false);
    case kSetAnimationIndex: {
      const TPerson* current = call.game.getCurrentPerson();
      // The index goes straight into the record, so L is used as given and need not be a person
      // the controller finds. Only an empty link falls back to the current person's record.
      const TDataHandle record = !args.link.isEmpty() ? args.link : current ? current->getRecord() : TDataHandle();
      record.setInt(kElemPersonAnimIndex, args.number);
      break;
    }
    default: break;
  }
  return TSceneStep::kNext;
}

}  // namespace

// Returns kWait when the part has to be run again and kNext when the action may go on. Whatever
// must last between two runs lives in `running`, since the arguments and the call are built anew
// each time.
TSceneStep runSceneCommand(TRunningAction& running, const TDataHandle& part, int command, bool skipMode,
                           TCutsceneSkipRecord* skip) {
  // Without a game there is nothing to act on, so the part counts as done and the action does not
  // stall.
  if (!gActionGame) return TSceneStep::kNext;
  const TPartArguments args(part);
  // Skip mode without a record has nowhere to note the scene it ends in.
  TCutsceneSkipRecord unused;
  // `args` and `unused` are declared before the call because it refers to both, and they must live
  // until the command has returned.
  const TSceneCall call{*gActionGame, running, args, skipMode, skip ? skip : &unused};
  switch (command) {
    case kChangeToObjectScreen: changeToObjectScreen(call); return TSceneStep::kNext;
    case kSwitchPerson: switchPerson(call); return TSceneStep::kNext;
    case kChangeScreen: changeScreen(call); return TSceneStep::kNext;
    case kChangeToPersonScreen: changeToPersonScreen(call); return TSceneStep::kNext;
    default: break;
  }
  // The groups are tried in turn and the first to know the number ends the search, so a number
  // must not appear in two of them. None of these commands waits.
  if (runBagCommand(call, command) || runCameraCommand(call, command) || runInteractionCommand(call, command)) {
    return TSceneStep::kNext;
  }
  // The person commands come last because they return a step instead of a yes or no; a number that
  // no group knows ends up there too and gives kNext.
  return runPersonCommand(call, command);
}
