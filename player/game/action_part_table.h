#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// One command of an action script.
const TTableDefinition& getActionPartTableDefinition();
int onCreateActionPart(TDataHandle* part);
