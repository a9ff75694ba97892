#pragma once
#include <string>

#include "player/data/table_definition.h"

class TDataHandle;

// Scene objects and items.
const TTableDefinition& getObjectTableDefinition();
int initObjectDefaults(TDataHandle* object);
// The object's name for the action text: its name text in the current
// language, else the record's own name; empty for no object.
std::string objectDisplayName(const TDataHandle& object);
