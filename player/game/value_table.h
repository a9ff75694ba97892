#pragma once
#include "player/data/table_definition.h"

// Integer variables of the scripts, optionally random.
const TTableDefinition& getValueTableDefinition();
