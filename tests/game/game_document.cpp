/*
 * Sets up a document for tests in a fixed sequence: the definitions are registered while the base
 * class's argument is evaluated, then the constructor adds the tables and runs the root's creation
 * step.
 */
#include "tests/game/game_document.h"

#include "player/data/adventure_tables.h"
#include "player/game/adventure_table_definitions.h"

int tableElementId(int tableId) {
  static constexpr int kElements[kAdventureTableCount] = {55, 52, 56, 53, 51, 54, 57, 58, 59, 60,
                                                          61, 62, 63, 64, 65, 175, 212, 215, 210, 204,
                                                          276, 301, 340, 399, 482, 484, 486, 507, 519};
  // Unchecked: tableId must be from 0 to kAdventureTableCount - 1.
  return kElements[tableId];
}

namespace {
// The base constructor already needs the root definition, so registering in the constructor's body
// would be too late.
const TTableDefinition& registeredRoot() {
  registerAdventureTableDefinitions();
  return *getGameRootDefinition();
}
}  // namespace

TGameTestDocument::TGameTestDocument() : TDataDocument(registeredRoot(), 57) {
  constexpr int kOrder[kAdventureTableCount] = {21, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                14, 15, 16, 17, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28};
  for (int tableId : kOrder) addTable(tableElementId(tableId), tableId, *getAdventureTableDefinition(tableId));
  TDataHandle root = getRoot();
  getGameRootDefinition()->runOnCreate(&root);
  // Setting up must not count as a change to the document.
  clearModified();
}
