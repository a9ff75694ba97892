/*
 * Describes texts across their format changes, from strings and sound paths in the text itself to
 * links to text language records.
 */
#include "player/game/text_table.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildTextTable() {
  TTableDefinition t = gameTable(kElemText, table::kTexts);
  // The older forms up to version 22 are turned into TextLanguages when a
  // game is loaded.
  t.addField(gameField(kElemTextLang1, kDataString, kOpenVersion, 23));
  // The last number is the first version without the field: version 7 still has this one, version
  // 8 has the list instead, and version 23 the links.
  t.addField(gameField(kElemTextLang2, kDataString, 1, 8));
  t.addField(gameField(kElemTextLangAll, kDataStringList, 8, 23));
  t.addField(gameField(kElemTextSound1, kDataPath, kOpenVersion, 23));
  t.addField(gameField(kElemTextSound2, kDataPath, 1, 8));
  t.addField(gameField(kElemTextSoundAll, kDataPathList, 8, 23));
  t.addField(gameLinkField(kElemTextAll, kDataLinks, table::kTextLanguages, 23));
  return t;
}

}  // namespace

const TTableDefinition& getTextTableDefinition() {
  static const TTableDefinition definition = buildTextTable();
  return definition;
}
