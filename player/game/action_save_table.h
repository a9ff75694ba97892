#pragma once
#include "player/data/table_definition.h"

// Save games: the state of one running action.
const TTableDefinition& getActionSaveTableDefinition();
