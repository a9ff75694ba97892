#include "player/game/loading_table.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildLoadingTable() {
  TTableDefinition t = gameTable(kLoading, table::kLoadings, 26);
  t.addField(gameField(kLoadingMusic, kDataPath, 1));
  t.addField(gameField(kLoadingSprite, kDataSprite, 1));
  t.addField(gameField(kLoadingStatusBar, kDataRect, kOpenVersion, 36));
  t.addField(gameField(kLoadingStatusSprite, kDataSprite, kOpenVersion, 36));
  t.addField(gameLinkField(kLoadingStatusSpriteLink, kDataLink, table::kSprites, 36));
  t.addField(gameField(kLoadingStatusCover, kDataBool, 1));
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
    document->createObject(table::kSprites, *loading, kLoadingStatusSpriteLink);
  }
  return 0;
}
