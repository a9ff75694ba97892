#pragma once
#include "player/data/data_handle.h"

// The first object of the Person table among the object and its parents;
// empty when there is none.
TDataHandle findTalkingPerson(const TDataHandle& object);

// The Dialog offers at least one DialogPart whose DialogPartAvailable is
// set (conditions aside).
bool hasAvailablePart(const TDataHandle& dialog);
// The DialogPart is shown as a choice: it is available and its condition,
// if it has one, has the value the part asks for.
bool isChoiceOffered(const TDataHandle& part);
// Opened now, the Dialog would show at least one choice.
bool showsChoice(const TDataHandle& dialog);
// The Dialog a choice's follow-up opens: this one when it shows a choice,
// else its enclosing Dialog when that one does, else none.  Judged when it
// opens, not when the choice was taken, whose action may reveal a choice.
TDataHandle dialogToOpen(const TDataHandle& dialog);

// The script of a chosen DialogPart of the Dialog: a parentless copy of its
// DialogPartAction, framed by the spoken choice (by the speaker), the
// partner's answer and the part that continues, returns from or ends the
// conversation.  Empty for a part without an action.  The copy is one of
// the choice copies below until it is released.
TDataHandle makeChoiceScript(const TDataHandle& part, const TDataHandle& dialog, const TDataHandle& speaker);

// Choice copies belong to nobody in the document: they are deleted once no
// running action runs them (the scheduler's purge).  A save game holds no
// copy: its running state is saved on the chosen DialogPart, and loading
// makes the script again from that part.
bool isChoiceCopy(const TDataHandle& action);
// PART is the part with which the choice copy ACTION reopens a
// conversation after the chosen line.
bool isChoiceFollowUp(const TDataHandle& action, const TDataHandle& part);
// The DialogPart whose script the copy is; empty for any other Action.
TDataHandle getChosenPart(const TDataHandle& action);
// Deletes the copy from its document; false for any other Action.
bool releaseChoiceCopy(const TDataHandle& action);
// The copies not yet released (deleted ones drop out).
int liveChoiceCopyCount();
