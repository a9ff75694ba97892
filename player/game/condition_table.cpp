#include "player/game/condition_table.h"

#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildConditionTable() {
  TTableDefinition t(kCondition, table::kConditions, kPersistBoth, kOpenVersion, kOpenVersion, kOpenVersion,
                     kOpenVersion);
  t.addField(gameField(kConditionIsVariable, kDataBool));
  // The variable's value is the only state a save game needs.
  t.addField(bothField(kConditionInitialValue, kDataBool, kOpenVersion, kOpenVersion));
  t.addField(gameField(kConditionConditionReturn, kDataBool));
  t.addField(gameField(kConditionFalseCondition1, kDataBool));
  t.addField(gameField(kConditionFalseCondition2, kDataBool));
  t.addField(gameField(kConditionOperator, kDataInt));
  t.addField(gameLinkField(kConditionCondition1, kDataLink, table::kConditions));
  t.addField(gameLinkField(kConditionCondition2, kDataLink, table::kConditions));
  t.setOnCreate(onCreateCondition);
  return t;
}

}  // namespace

const TTableDefinition& getConditionTableDefinition() {
  static const TTableDefinition definition = buildConditionTable();
  return definition;
}

int onCreateCondition(TDataHandle* condition) {
  condition->setBool(kConditionIsVariable, true);
  condition->setInt(kConditionOperator, 0);
  return 0;
}
