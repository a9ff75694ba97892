#pragma once
#include "player/data/table_definition.h"

// One comment of a comment set, for one command or for all.
const TTableDefinition& getCommentSetEntryTableDefinition();
