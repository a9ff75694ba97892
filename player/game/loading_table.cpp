/*
 * Defines the Loading table, built once on first request, and the create hook that gives a new
 * Loading its own status sprite object.
 */
#include "player/game/loading_table.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildLoadingTable() {
  TTableDefinition t = gameTable(kElemLoading, table::kLoadings, 26);
  t.addField(gameField(kElemLoadingMusic, kDataPath, 1));
  t.addField(gameField(kElemLoadingSprite, kDataSprite, 1));
  // readLoadingInfo takes the status picture and its place from the linked sprite below, not from
  // this rect or the sprite field after it.
  t.addField(gameField(kElemLoadingStatusBar, kDataRect, kOpenVersion, 36));
  t.addField(gameField(kElemLoadingStatusSprite, kDataSprite, kOpenVersion, 36));
  t.addField(gameLinkField(kElemLoadingStatusSpriteLink, kDataLink, table::kSprites, 36));
  t.addField(gameField(kElemLoadingStatusCover, kDataBool, 1));
  t.setOnCreate(onCreateLoading);
  return t;
}

}  // namespace

const TTableDefinition& getLoadingTableDefinition() {
  static const TTableDefinition definition = buildLoadingTable();
  return definition;
}

int onCreateLoading(TDataHandle* loading) {
  if (TDataDocument* document = loading->getDocument()) {
    // Created under the link element that readLoadingInfo follows; a Loading without a document
    // gets none.
    document->createObject(table::kSprites, *loading, kElemLoadingStatusSpriteLink);
  }
  return 0;
}
