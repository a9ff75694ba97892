#pragma once
#include "player/data/data_handle.h"

class TRunningAction;
struct TCutsceneSkipRecord;

// What a part of the scene commands tells the walk over the parts.
enum class TSceneStep {
  kNext,  // go on with the following part (also for numbers not handled here)
  kWait,  // run this part again at the next tick
};

// The commands that change the scene and its actors: screen changes,
// persons, items, bags, the camera, the cursor, fades, shaking and
// brightness.  In skip mode the screen and current-person changes are only
// noted in the skip record, walks start without their sound and nothing
// waits.
TSceneStep runSceneCommand(TRunningAction& running, const TDataHandle& part, int command, bool skipMode,
                           TCutsceneSkipRecord* skip);
