#include "player/game/sprite_table.h"

#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildSpriteTable() {
  TTableDefinition t = gameTable(kSprite, table::kSprites);
  t.addField(gameField(kSpriteMotiv, kDataMotiv, kOpenVersion, 18));
  t.addField(gameField(kSpriteSprite, kDataSprite, 18));
  return t;
}

}  // namespace

const TTableDefinition& getSpriteTableDefinition() {
  static const TTableDefinition definition = buildSpriteTable();
  return definition;
}
