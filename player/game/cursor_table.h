#pragma once
#include "player/data/table_definition.h"

// Mouse cursors.
const TTableDefinition& getCursorTableDefinition();
