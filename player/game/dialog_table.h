#pragma once
#include "player/data/table_definition.h"

// Conversations: lists of choices.
const TTableDefinition& getDialogTableDefinition();
