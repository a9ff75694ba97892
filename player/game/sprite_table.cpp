/*
 * Builds the field layout of the sprite table on the first request and hands out that same
 * definition by reference from then on.
 */
#include "player/game/sprite_table.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildSpriteTable() {
  TTableDefinition t = gameTable(kElemSprite, table::kSprites);
  t.addField(gameField(kElemSpriteMotiv, kDataMotiv, kOpenVersion, 18));
  t.addField(gameField(kElemSpriteSprite, kDataSprite, 18));
  return t;
}

}  // namespace

const TTableDefinition& getSpriteTableDefinition() {
  static const TTableDefinition definition = buildSpriteTable();
  return definition;
}
