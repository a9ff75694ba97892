// How an interaction picks and starts one of the element's actions, and
// the element's default reaction when none ran.
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/interaction_state.h"
#include "player/game/running_action.h"
#include "player/scene/bag.h"
#include "player/scene/button_helpers.h"
#include "player/scene/element.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"

namespace {

// Null until setActionStartObserver is called. There is one slot, so a new observer replaces the
// previous one and null switches watching off.
TActionStartObserver gActionStartObserver = nullptr;

// The codes of a held item's actions that answer the element's codes.
void mirroredCodes(const TEventCodes& codes, TEventCodes& mirrored) {
  // Codes without a counterpart are dropped. A left click with a picked item on a walkable-to
  // element in reach gives 7, 8, 3, 25, 20, 26; here 3 and 20 yield 27, 25, 28, 26.
  for (const int code : codes) {
    switch (code) {
      case 3: mirrored.insert(mirrored.end(), {27, 25}); break;
      case 20: mirrored.insert(mirrored.end(), {28, 26}); break;
      case 11: mirrored.insert(mirrored.end(), {23, 21}); break;
      case 19: mirrored.insert(mirrored.end(), {24, 22}); break;
      default: break;
    }
  }
}

bool onMenuScreen(const TInteraction& interaction) {
  // An interaction without a screen counts as not being on a menu.
  return interaction.screen && interaction.screen->getRecord().getBool(kElemScreenMenu);
}

}  // namespace

void setActionStartObserver(TActionStartObserver observer) { gActionStartObserver = observer; }

// Runs one interaction in a fixed order: collect the codes, try the element's own actions, then
// those of the held item, and last the default reaction. The outcome is filled along the way and
// tells afterInteraction what already happened.
void TElement::handleInteraction(TInteraction& interaction, TGameController* game) {
  beforeInteraction(interaction, game);
  TInteractionOutcome outcome;
  TEventCodes codes;
  buildEventCodes(interaction, codes, outcome);
  const bool hovering = interaction.kind == kInteractionEnter || interaction.kind == kInteractionLeave;
  if (!hovering && !mNoWalk && interaction.person && isReachedBy(interaction.person)) {
    turnPersonTowards(interaction.person);
  }
  // Remembered before any action starts, because an action may itself select another command; the
  // comparison further down detects that.
  TDataHandle commandBefore;
  if (interaction.commandBag) commandBefore = interaction.commandBag->getActiveCommand();

  TDataList actions;
  getActions(actions);
  runMatchingActions(actions, codes, interaction, outcome);

  // The held item's actions get their turn only when none of the element's own matched.
  if (!outcome.actionRan && !interaction.item.isEmpty()) {
    TEventCodes mirrored;
    mirroredCodes(codes, mirrored);
    if (!mirrored.empty()) {
      TDataList itemActions;
      interaction.item.getLinks(kElemObjectActions, kSortByOrder, itemActions);
      // A copy with the roles swapped: the item's actions name this element as their fixture, so
      // it has to stand in as the item. The caller's interaction keeps the real item, which
      // afterInteraction still needs.
      TInteraction onItem = interaction;
      onItem.item = mRecord;
      runMatchingActions(itemActions, mirrored, onItem, outcome);
    }
  }
  outcome.commandChanged =
      interaction.commandBag && !(interaction.commandBag->getActiveCommand() == commandBefore);
  if (!mNoDefaultReaction) afterInteraction(interaction, outcome, game);
}

void TElement::buildEventCodes(const TInteraction& interaction, TEventCodes& codes,
                               TInteractionOutcome& outcome) const {
  const bool menu = onMenuScreen(interaction);
  // A mNoWalk element counts as reached even without a person; any other needs a person on the
  // screen who is close enough.
  const bool reached = mNoWalk || (interaction.person && isReachedBy(interaction.person));
  outcome.reached = reached;
  // A use code: an element used where it stands gives none.
  auto use = [&] {
    if (!mNoWalk) codes.push_back(8);
  };
  // Codes for using the active command, split by no item, a picked item and a chosen item. Being
  // in reach adds its own codes in front of the general ones, so a reached element answers to both
  // kinds of action, a distant one only to the general kind.
  auto commandGroup = [&] {
    if (interaction.item.isEmpty()) {
      if (reached) {
        outcome.commentWanted = true;
        use();
        codes.push_back(10);
      }
      codes.push_back(18);
    } else if (interaction.itemPicked) {
      if (reached) {
        outcome.commentWanted = true;
        use();
        codes.insert(codes.end(), {3, 25});
      }
      // Set in or out of reach. It keeps the comment wanted under the standard command and lets
      // afterInteraction offer the item to the element.
      outcome.itemPickedCase = true;
      codes.insert(codes.end(), {20, 26});
    } else {
      if (reached) {
        outcome.commentWanted = true;
        use();
        codes.insert(codes.end(), {11, 21});
      }
      codes.insert(codes.end(), {19, 22});
    }
  };
  switch (interaction.kind) {
    case kInteractionLeftClick:
      codes.push_back(7);
      if (!menu) commandGroup();
      break;
    case kInteractionRightClick:
      if (!menu && reached) {
        use();
        codes.push_back(0);
      }
      codes.push_back(16);
      break;
    case kInteractionDoubleClick:
      if (!menu && reached) codes.push_back(12);
      // Code 7 makes a double click answer left-click actions too; a long press does the same.
      codes.insert(codes.end(), {13, 7});
      if (!menu) commandGroup();
      break;
    case kInteractionLongPress:
      if (!menu && reached) codes.push_back(14);
      codes.insert(codes.end(), {15, 7});
      if (!menu) commandGroup();
      break;
    case kInteractionEnter:
      codes.push_back(1);
      outcome.enterOrLeave = true;
      break;
    case kInteractionLeave:
      codes.push_back(2);
      outcome.enterOrLeave = true;
      break;
    default:
      break;
  }
  // The standard command (and no command at all) speaks no comment, unless
  // a picked item is used.
  if (menu || (isStandardCommandButton(interaction.command) && !outcome.itemPickedCase)) {
    outcome.commentWanted = false;
  }
}

bool TElement::runMatchingActions(const TDataList& actions, const TEventCodes& codes,
                                  const TInteraction& interaction, TInteractionOutcome& outcome) {
  // Actions are the outer loop, so their list order outranks the code order. With codes 7, 8, 10,
  // 18 and a list holding a type 17 action before a type 6 one, both fitting, the type 17 action
  // starts although 10 precedes 18.
  for (const TDataListEntry& entry : actions.entries()) {
    const TDataHandle& action = entry.handle;
    const int type = action.getInt(kElemActionExecutionType);
    const TDataHandle& command = action.getLink(kElemActionCommand);
    const TDataHandle& fixture = action.getLink(kElemActionFixture);
    const bool any = fixture.isAny();
    // An action for any item is not one without an item, so it fails codes 10 and 18 but passes 11
    // and 19.
    const bool noFixture = fixture.isEmpty() && !any;
    const bool itemMatch = any || fixture == interaction.item;
    const bool commandMatch = command == interaction.command;
    for (const int code : codes) {
      bool matches = false;
      switch (code) {
        case 3:
        case 20: matches = type == code && itemMatch; break;
        case 25:
        case 26:
        case 27:
        case 28:
          // Noted before the type is compared, so an any-item action counts here even when it does
          // not match. afterInteraction then leaves command and item as they are.
          if (any) outcome.anyItemSeen = true;
          matches = type == code && itemMatch;
          break;
        case 21:
        case 22:
        case 23:
        case 24:
          if (any) outcome.anyItemSeen = true;
          matches = type == code && commandMatch && itemMatch;
          break;
        // Codes 10 and 11 both look for type 6, and 18 and 19 for type 17. They differ in the
        // fixture: the first of each pair requires none, the second requires the held item or any
        // item.
        case 10: matches = type == 6 && commandMatch && noFixture; break;
        case 11: matches = type == 6 && commandMatch && itemMatch; break;
        case 18: matches = type == 17 && commandMatch && noFixture; break;
        case 19: matches = type == 17 && commandMatch && itemMatch; break;
        default: matches = type == code; break;
      }
      if (!matches) continue;
      startAction(action);
      if (gActionStartObserver) gActionStartObserver(action);
      outcome.actionRan = true;
      outcome.matchedType = type;
      return true;
    }
  }
  return false;
}

// Without an action the person comments or walks to the element. Afterwards the used item and
// command may be put back.
void TElement::afterInteraction(TInteraction& interaction, TInteractionOutcome& outcome, TGameController* game) {
  const bool hovering = interaction.kind == kInteractionEnter || interaction.kind == kInteractionLeave;
  if (!outcome.actionRan) {
    if (outcome.commentWanted) {
      const bool offersItem =
          interaction.command.getInt(kElemButtonType) == 2 || outcome.itemPickedCase;
      // The item is offered first; the comment is spoken only if the element does not take it.
      const bool received = offersItem && !interaction.item.isEmpty() && receiveItem(interaction);
      if (!received && interaction.person) interaction.person->speakComment(interaction.command);
    } else if (!hovering && !outcome.reached && interaction.person) {
      walkPersonHere(interaction.person);
    }
  }
  if (outcome.commandChanged || outcome.anyItemSeen) return;
  // Goes on only after a started action that was no hover, or after the comment case. A click that
  // merely sent the person walking keeps command and item for the next click.
  if (!((outcome.actionRan && !outcome.enterOrLeave) || (!outcome.actionRan && outcome.commentWanted))) return;
  const bool picked = interaction.itemPicked;
  // A chosen item is let go whatever the behaviour setting; a picked one stays on the cursor until
  // dropItem below.
  if (!picked && !interaction.item.isEmpty()) interaction.item.release();
  const int behaviour = game ? game->getAdventure().getRoot().getInt(kElemCommandBehaviour) : 0;
  // Behaviour 0 resets the command after an action or a comment, 2 only after an action, and other
  // values leave it active. Without a game, 0 applies.
  if ((outcome.actionRan && (behaviour == 0 || behaviour == 2)) || (!outcome.actionRan && behaviour == 0)) {
    if (interaction.commandBag) interaction.commandBag->selectStandardCommand();
    if (picked && game) game->getInteraction().dropItem(false);
  }
}
