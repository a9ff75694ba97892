#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Conditions: variables and their combinations.
const TTableDefinition& getConditionTableDefinition();
int onCreateCondition(TDataHandle* condition);
