#include "player/game/cursor_table.h"

#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildCursorTable() {
  TTableDefinition t = gameTable(kCursor, table::kCursors, 15);
  t.addField(gameField(kCursorImagesActive, kDataMotivList, kOpenVersion, 18));
  t.addField(gameField(kCursorImagesInActive, kDataMotivList, kOpenVersion, 18));
  t.addField(gameField(kCursorSpritesActive, kDataSpriteList, 18));
  t.addField(gameField(kCursorSpritesInActive, kDataSpriteList, 18));
  t.addField(gameField(kCursorHotspot, kDataPoint, 18));
  return t;
}

}  // namespace

const TTableDefinition& getCursorTableDefinition() {
  static const TTableDefinition definition = buildCursorTable();
  return definition;
}
