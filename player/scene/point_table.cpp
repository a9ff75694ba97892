#include "player/scene/point_table.h"

#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildPointTable() {
  TTableDefinition t = gameTable(kPoint, table::kPoints);
  t.addField(gameField(kPointSize, kDataInt, 1));
  t.addField(gameField(kPointPosition, kDataPoint, 1));
  t.addField(gameField(kPointRelations, kDataLinks, 1));
  return t;
}

}  // namespace

const TTableDefinition& getPointTableDefinition() {
  static const TTableDefinition definition = buildPointTable();
  return definition;
}
