#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Bags: command bars and inventories.
const TTableDefinition& getBagTableDefinition();
int initBagDefaults(TDataHandle* bag);
