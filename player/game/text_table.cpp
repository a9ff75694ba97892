#include "player/game/text_table.h"

#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildTextTable() {
  TTableDefinition t = gameTable(kText, table::kTexts);
  // The older forms up to version 22 are turned into TextLanguages when a
  // game is loaded.
  t.addField(gameField(kTextLang1, kDataString, kOpenVersion, 23));
  t.addField(gameField(kTextLang2, kDataString, 1, 8));
  t.addField(gameField(kTextLangAll, kDataStringList, 8, 23));
  t.addField(gameField(kTextSound1, kDataPath, kOpenVersion, 23));
  t.addField(gameField(kTextSound2, kDataPath, 1, 8));
  t.addField(gameField(kTextSoundAll, kDataPathList, 8, 23));
  t.addField(gameLinkField(kTextAll, kDataLinks, table::kTextLanguages, 23));
  return t;
}

}  // namespace

const TTableDefinition& getTextTableDefinition() {
  static const TTableDefinition definition = buildTextTable();
  return definition;
}
