#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Persons: game settings of each person and its run-time state in save games.
const TTableDefinition& getPersonTableDefinition();
int onCreatePerson(TDataHandle* person);
