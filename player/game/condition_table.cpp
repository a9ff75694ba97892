/*
 * Builds the layout of conditions, which are either variables with a value or two other conditions
 * joined by an operator. Both forms share one record, and the variable flag tells which fields
 * count.
 */
#include "player/game/condition_table.h"

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildConditionTable() {
  // Built directly rather than through gameTable, because conditions persist in the game and in
  // save games alike.
  TTableDefinition t(kElemCondition, table::kConditions, kPersistBoth, kOpenVersion, kOpenVersion, kOpenVersion,
                     kOpenVersion);
  t.addField(gameField(kElemConditionIsVariable, kDataBool));
  // The variable's value is the only state a save game needs.
  t.addField(bothField(kElemConditionInitialValue, kDataBool, kOpenVersion, kOpenVersion));
  t.addField(gameField(kElemConditionConditionReturn, kDataBool));
  t.addField(gameField(kElemConditionFalseCondition1, kDataBool));
  t.addField(gameField(kElemConditionFalseCondition2, kDataBool));
  t.addField(gameField(kElemConditionOperator, kDataInt));
  // Operands are conditions too, named by table id so that the layout does not ask for itself
  // while being built.
  t.addField(gameLinkField(kElemConditionCondition1, kDataLink, table::kConditions));
  t.addField(gameLinkField(kElemConditionCondition2, kDataLink, table::kConditions));
  t.setOnCreate(onCreateCondition);
  return t;
}

}  // namespace

const TTableDefinition& getConditionTableDefinition() {
  static const TTableDefinition definition = buildConditionTable();
  return definition;
}

// A new condition is a variable, so evaluateCondition reads its value and ignores the operands.
// Operator 0 joins them with "and" once it stops being one.
int onCreateCondition(TDataHandle* condition) {
  condition->setBool(kElemConditionIsVariable, true);
  condition->setInt(kElemConditionOperator, 0);
  return 0;
}
