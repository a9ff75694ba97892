#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Buttons of the bags.
const TTableDefinition& getButtonTableDefinition();
int initButtonDefaults(TDataHandle* button);
