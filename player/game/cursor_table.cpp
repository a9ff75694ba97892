#include "player/game/cursor_table.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildCursorTable() {
  TTableDefinition t = gameTable(kElemCursor, table::kCursors, 15);
  t.addField(gameField(kElemCursorImagesActive, kDataMotivList, kOpenVersion, 18));
  t.addField(gameField(kElemCursorImagesInActive, kDataMotivList, kOpenVersion, 18));
  t.addField(gameField(kElemCursorSpritesActive, kDataSpriteList, 18));
  t.addField(gameField(kElemCursorSpritesInActive, kDataSpriteList, 18));
  t.addField(gameField(kElemCursorHotspot, kDataPoint, 18));
  return t;
}

}  // namespace

const TTableDefinition& getCursorTableDefinition() {
  static const TTableDefinition definition = buildCursorTable();
  return definition;
}
