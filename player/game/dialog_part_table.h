#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// One choice of a conversation.
const TTableDefinition& getDialogPartTableDefinition();
int onCreateDialogPart(TDataHandle* part);
