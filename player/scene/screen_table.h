#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Screens; menu screens and scenes are kept apart among siblings.
const TTableDefinition& getScreenTableDefinition();
int initScreenDefaults(TDataHandle* screen);
