#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Actions: scripts and what triggers them.
const TTableDefinition& getActionTableDefinition();
int onCreateAction(TDataHandle* action);

// What elements read to pick the action that answers an interaction.
int getActionExecutionType(const TDataHandle& action);
TDataHandle getActionFixture(const TDataHandle& action);
TDataHandle getActionCommand(const TDataHandle& action);

// The names new actions get: of a person, of the right click, of the start.
extern const char* const gDefaultActionNames[3];
