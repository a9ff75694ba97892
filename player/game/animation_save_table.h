#pragma once
#include "player/data/table_definition.h"

// Save games: the state of one running animation.
const TTableDefinition& getAnimationSaveTableDefinition();
