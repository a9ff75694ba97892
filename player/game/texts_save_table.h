#pragma once
#include "player/data/table_definition.h"

// Save games: the state of one displayed text.
const TTableDefinition& getTextsSaveTableDefinition();
