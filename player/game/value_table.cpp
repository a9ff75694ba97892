#include "player/game/value_table.h"

#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildValueTable() {
  TTableDefinition t(kValue, table::kValues, kPersistBoth, 24, kOpenVersion, kOpenVersion, kOpenVersion);
  t.addField(bothField(kValueInt, kDataInt, 1, kOpenVersion, 43, kOpenVersion));
  t.addField(gameField(kValueRandom, kDataBool, 25));
  t.addField(gameField(kValueRandomMin, kDataInt, 25));
  t.addField(gameField(kValueRandomMax, kDataInt, 25));
  t.addField(saveField(kValueCurrent, kDataInt, 37, 43));
  return t;
}

}  // namespace

const TTableDefinition& getValueTableDefinition() {
  static const TTableDefinition definition = buildValueTable();
  return definition;
}
