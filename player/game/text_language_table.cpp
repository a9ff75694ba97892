/*
 * Describes the record that holds a string, a sound path and a link to its language; built on
 * first use, then shared.
 */
#include "player/game/text_language_table.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildTextLanguageTable() {
  // 23 is also the version from which the text table links to these records.
  TTableDefinition t = gameTable(kElemTextLanguage, table::kTextLanguages, 23);
  t.addField(gameField(kElemTextLanguageText, kDataString, 1));
  t.addField(gameField(kElemTextLanguageSound, kDataPath, 1));
  t.addField(gameLinkField(kElemTextLanguageLanguage, kDataLink, table::kLanguages, 1));
  return t;
}

}  // namespace

const TTableDefinition& getTextLanguageTableDefinition() {
  static const TTableDefinition definition = buildTextLanguageTable();
  return definition;
}
