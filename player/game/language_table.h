#pragma once
#include <string>

#include "player/data/table_definition.h"

class TDataHandle;

// Languages: a language is its object name.
const TTableDefinition& getLanguageTableDefinition();
// Refuses to delete the last language of a game ("MFORBLAN").
bool deleteCheckLanguage(TDataHandle* language, std::string* messageKey);
