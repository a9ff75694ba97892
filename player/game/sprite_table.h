#pragma once
#include "player/data/table_definition.h"

// Named pictures.
const TTableDefinition& getSpriteTableDefinition();
