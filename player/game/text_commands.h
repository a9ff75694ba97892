#pragma once
#include "player/data/data_handle.h"

class TRunningAction;

// What a text command tells the walk over the parts.
enum class TTextStep {
  kNotMine,  // not a text command
  kNext,     // go on with the following part
  kWait,     // run this part again at the next tick
};

// The commands that show spoken and displayed texts: speech of a person,
// a text at a position, background texts and skipping the current speech.
// The waiting ones start their text once and wait while it runs; in skip
// mode they only clear the part's wait.
TTextStep runTextCommand(TRunningAction& running, const TDataHandle& part, int command, bool skipMode);
