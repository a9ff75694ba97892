#pragma once
#include "player/data/table_definition.h"

// Texts: one TextLanguage per language.
const TTableDefinition& getTextTableDefinition();
