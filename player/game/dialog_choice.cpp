#include "player/game/dialog_choice.h"

#include <algorithm>
#include <vector>

#include "player/data/data_document.h"
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/conditions.h"
#include "player/game/table_ids.h"

namespace {

constexpr int kSpeak = 23;
constexpr int kStartDialog = 13;
constexpr int kEndDialog = 14;

struct TChoiceCopy {
  TDataHandle copy;
  TDataHandle part;
  // The part that reopens a conversation after the chosen line, if any.
  TDataHandle followUp;
};

std::vector<TChoiceCopy> gChoiceCopies;

void forgetDeletedCopies() {
  std::erase_if(gChoiceCopies, [](const TChoiceCopy& entry) { return entry.copy.isEmpty(); });
}

const TChoiceCopy* findCopy(const TDataHandle& action) {
  if (action.isEmpty()) return nullptr;
  for (const TChoiceCopy& entry : gChoiceCopies) {
    if (entry.copy == action) return &entry;
  }
  return nullptr;
}

// A new last part of the script.  A new part owns a Text of its own; the
// parts made here link the game's objects instead.
TDataHandle appendPart(const TDataHandle& script, int command, const TDataHandle& link) {
  TDataHandle part = script.getDocument()->createObject(table::kActionParts, script, kElemActionActionParts);
  part.setInt(kElemActionPartCommand, command);
  part.getLinkTarget(kElemActionPartLink).deleteObject();
  part.setLink(kElemActionPartLink, link);
  return part;
}

// The copied parts speak the action's own Texts, not copies of them: a save
// game names the Text that runs, and the script made again when the game
// is loaded waits on that same Text.
void speakTheActionsTexts(const TDataHandle& script, const TDataHandle& action) {
  // Both in the order the parts run; a copy keeps the parts' orders.
  TDataList copied;
  TDataList own;
  script.getLinkList(kElemActionActionParts, copied);
  action.getLinkList(kElemActionActionParts, own);
  for (size_t i = 0; i < copied.size() && i < own.size(); ++i) {
    const TDataHandle text = own.at(i).getLinkTarget(kElemActionPartLink);
    if (text.getKey().tableId == table::kTexts) copied.at(i).setLink(kElemActionPartLink, text);
  }
}

void moveToFront(const TDataHandle& part, int partCount) {
  for (int i = 0; i < partCount && part.moveUp(); ++i) {
  }
}

// A spoken line: by the person at the front of the script, or, without
// one, at its end with nobody named.
void addSpokenLine(const TDataHandle& script, const TDataHandle& text, const TDataHandle& person) {
  const TDataHandle line = appendPart(script, kSpeak, text);
  if (person.isEmpty()) return;
  line.setLink(kElemActionPartAltLink, person);
  moveToFront(line, script.getListSize(kElemActionActionParts));
}

bool containsCommand(const TDataList& parts, int command) {
  return std::any_of(parts.entries().begin(), parts.entries().end(), [command](const TDataListEntry& entry) {
    return entry.handle.getInt(kElemActionPartCommand) == command;
  });
}

// What comes after the chosen line: the next Dialog, this one again, the
// enclosing one, or the end of the conversation.  Answers the part that
// opens a Dialog, if one was added.
TDataHandle addFollowUp(const TDataHandle& script, const TDataHandle& part, const TDataHandle& dialog,
                        bool scriptOpensDialog) {
  const TDataHandle next = part.getLink(kElemDialogPartNextDialog);
  if (!next.isEmpty() && hasAvailablePart(next)) return appendPart(script, kStartDialog, next);
  const int goBack = part.getInt(kElemDialogPartReturn);
  if (goBack == 0 && hasAvailablePart(dialog)) return appendPart(script, kStartDialog, dialog);
  if (goBack == 0 || goBack == 1) {
    const TDataHandle enclosing = dialog.getParent().getParent();
    if (enclosing.getKey().tableId == table::kDialogs && hasAvailablePart(enclosing)) {
      return appendPart(script, kStartDialog, enclosing);
    }
  }
  if (!scriptOpensDialog) appendPart(script, kEndDialog, dialog);
  return TDataHandle();
}

}  // namespace

TDataHandle findTalkingPerson(const TDataHandle& object) {
  for (TDataHandle at = object; !at.isEmpty(); at = at.getParent()) {
    if (at.getKey().tableId == table::kPersons) return at;
  }
  return TDataHandle();
}

bool hasAvailablePart(const TDataHandle& dialog) {
  TDataList parts;
  dialog.getLinkList(kElemDialogDialogParts, parts);
  return std::any_of(parts.entries().begin(), parts.entries().end(),
                     [](const TDataListEntry& entry) { return entry.handle.getBool(kElemDialogPartAvailable); });
}

bool isChoiceOffered(const TDataHandle& part) {
  if (!part.getBool(kElemDialogPartAvailable)) return false;
  const TDataHandle condition = part.getLink(kElemDialogPartCondition);
  return condition.isEmpty() || part.getBool(kElemDialogPartConditionValue) == evaluateCondition(condition);
}

bool showsChoice(const TDataHandle& dialog) {
  TDataList parts;
  dialog.getLinkList(kElemDialogDialogParts, parts);
  return std::any_of(parts.entries().begin(), parts.entries().end(),
                     [](const TDataListEntry& entry) { return isChoiceOffered(entry.handle); });
}

TDataHandle dialogToOpen(const TDataHandle& dialog) {
  if (showsChoice(dialog)) return dialog;
  const TDataHandle enclosing = dialog.getParent().getParent();
  if (enclosing.getKey().tableId == table::kDialogs && showsChoice(enclosing)) return enclosing;
  return TDataHandle();
}

TDataHandle makeChoiceScript(const TDataHandle& part, const TDataHandle& dialog, const TDataHandle& speaker) {
  const TDataHandle action = part.getLink(kElemDialogPartAction);
  if (action.isEmpty() || !action.getDocument()) return TDataHandle();
  // The game's own Action stays as it is: everything is added to the copy.
  TDataHandle script = action.getDocument()->copyObject(action, true);
  if (script.isEmpty()) return script;
  speakTheActionsTexts(script, action);
  forgetDeletedCopies();
  gChoiceCopies.push_back({script, part, TDataHandle()});

  TDataList own;
  script.getLinkList(kElemActionActionParts, own);
  if (own.size() == 0 || own.at(0).getLink(kElemActionPartLink) == part) return script;
  const bool scriptOpensDialog = containsCommand(own, kStartDialog);

  const TDataHandle answer = part.getLink(kElemDialogPartAnswerText);
  if (!answer.isEmpty()) addSpokenLine(script, answer, findTalkingPerson(dialog));
  const TDataHandle said =
      part.getBool(kElemDialogPartUseAltText) ? part.getLink(kElemDialogPartAltText) : part.getLink(kElemDialogPartText);
  if (!said.isEmpty()) addSpokenLine(script, said, speaker);
  gChoiceCopies.back().followUp = addFollowUp(script, part, dialog, scriptOpensDialog);
  return script;
}

bool isChoiceCopy(const TDataHandle& action) { return findCopy(action) != nullptr; }

bool isChoiceFollowUp(const TDataHandle& action, const TDataHandle& part) {
  const TChoiceCopy* entry = findCopy(action);
  return entry && !part.isEmpty() && entry->followUp == part;
}

TDataHandle getChosenPart(const TDataHandle& action) {
  const TChoiceCopy* entry = findCopy(action);
  return entry ? entry->part : TDataHandle();
}

bool releaseChoiceCopy(const TDataHandle& action) {
  if (!isChoiceCopy(action)) return false;
  TDataHandle doomed = action;
  std::erase_if(gChoiceCopies, [&doomed](const TChoiceCopy& entry) { return entry.copy == doomed; });
  doomed.deleteObject();
  return true;
}

int liveChoiceCopyCount() {
  forgetDeletedCopies();
  return static_cast<int>(gChoiceCopies.size());
}
