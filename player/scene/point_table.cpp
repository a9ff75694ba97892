/*
 * Defines the fields of the Point records, including the position and relations that
 * buildPolygonFromPoints reads.
 */
#include "player/scene/point_table.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildPointTable() {
  TTableDefinition t = gameTable(kElemPoint, table::kPoints);
  t.addField(gameField(kElemPointSize, kDataInt, 1));
  t.addField(gameField(kElemPointPosition, kDataPoint, 1));
  t.addField(gameField(kElemPointRelations, kDataLinks, 1));
  return t;
}

}  // namespace

const TTableDefinition& getPointTableDefinition() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const TTableDefinition definition = buildPointTable();
  return definition;
}
