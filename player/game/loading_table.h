#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// The loading screen settings.
const TTableDefinition& getLoadingTableDefinition();
int onCreateLoading(TDataHandle* loading);
