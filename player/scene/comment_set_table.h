#pragma once
#include "player/data/table_definition.h"

// Comment sets: a person's comments on unhandled interactions.
const TTableDefinition& getCommentSetTableDefinition();
