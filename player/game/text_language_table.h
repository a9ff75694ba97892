#pragma once
#include "player/data/table_definition.h"

// A text in one language, with its speech file.
const TTableDefinition& getTextLanguageTableDefinition();
