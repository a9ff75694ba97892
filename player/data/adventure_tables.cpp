/*
 * Holds process-wide pointers to the table definitions and the root definition, set by one part of
 * the program and fetched by another. Only the pointers are kept, not copies. An id out of range
 * is ignored when setting and gives null when getting, as does an unset slot.
 */
#include "player/data/adventure_tables.h"

namespace {
const TTableDefinition* gTables[kAdventureTableCount] = {};
const TTableDefinition* gGameRoot = nullptr;
}  // namespace

void setAdventureTableDefinition(int tableId, const TTableDefinition* definition) {
  if (tableId >= 0 && tableId < kAdventureTableCount) gTables[tableId] = definition;
}

const TTableDefinition* getAdventureTableDefinition(int tableId) {
  return tableId >= 0 && tableId < kAdventureTableCount ? gTables[tableId] : nullptr;
}

void setGameRootDefinition(const TTableDefinition* definition) { gGameRoot = definition; }

const TTableDefinition* getGameRootDefinition() { return gGameRoot; }

void resetAdventureTableDefinitionsForTests() {
  for (const TTableDefinition*& table : gTables) table = nullptr;
  gGameRoot = nullptr;
}
