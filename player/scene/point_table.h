#pragma once
#include "player/data/table_definition.h"

// Way points of the screens.
const TTableDefinition& getPointTableDefinition();
