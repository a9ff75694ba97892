#pragma once
#include "player/data/table_definition.h"

// The adventure document's 29 tables and its Game root are laid out by the
// modules that run their objects (the game and scene layers).  Those hand
// their definitions in here before the first document is made; the
// document registers them in its own order.
constexpr int kAdventureTableCount = 29;

// tableId 0..28; the definition must live as long as the process.
void setAdventureTableDefinition(int tableId, const TTableDefinition* definition);
const TTableDefinition* getAdventureTableDefinition(int tableId);
void setGameRootDefinition(const TTableDefinition* definition);
const TTableDefinition* getGameRootDefinition();

void resetAdventureTableDefinitionsForTests();
