/*
 * Registers the adventure tables and then installs a picture info reader built on TSprite, which
 * keeps the table registration itself free of graphics code.
 */
#include "player/files/picture_reference.h"
#include "player/game/adventure_table_definitions.h"
#include "player/game/picture_info_hook.h"
#include "player/graphics/sprite.h"

namespace {

// The description is replaced only after a successful read; on failure it keeps its content.
bool readSpritePictureInfo(TNamedSprite& description) {
  TSprite target(description);
  TSprite reader;
  if (!reader.readPictureInfo(target)) return false;
  description = target.getNamedSprite();
  return true;
}

}  // namespace

void registerAdventureTableDefinitions() {
  registerAdventureTableData();
  setPictureInfoReader(readSpritePictureInfo);
}
