/*
 * Describes integer variables, which are part of both the game data and save games.
 */
#include "player/game/value_table.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildValueTable() {
  TTableDefinition t(kElemValue, table::kValues, kPersistBoth, 24, kOpenVersion, kOpenVersion, kOpenVersion);
  // The game range comes first, then the save range: saves use this field from 43 on, where
  // kElemValueCurrent, used from 37 to 42, ends.
  t.addField(bothField(kElemValueInt, kDataInt, 1, kOpenVersion, 43, kOpenVersion));
  t.addField(gameField(kElemValueRandom, kDataBool, 25));
  t.addField(gameField(kElemValueRandomMin, kDataInt, 25));
  t.addField(gameField(kElemValueRandomMax, kDataInt, 25));
  t.addField(saveField(kElemValueCurrent, kDataInt, 37, 43));
  return t;
}

}  // namespace

const TTableDefinition& getValueTableDefinition() {
  static const TTableDefinition definition = buildValueTable();
  return definition;
}
