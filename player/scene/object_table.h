#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Scene objects and items.
const TTableDefinition& getObjectTableDefinition();
int initObjectDefaults(TDataHandle* object);
