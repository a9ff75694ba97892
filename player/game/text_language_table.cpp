#include "player/game/text_language_table.h"

#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildTextLanguageTable() {
  TTableDefinition t = gameTable(kTextLanguage, table::kTextLanguages, 23);
  t.addField(gameField(kTextLanguageText, kDataString, 1));
  t.addField(gameField(kTextLanguageSound, kDataPath, 1));
  t.addField(gameLinkField(kTextLanguageLanguage, kDataLink, table::kLanguages, 1));
  return t;
}

}  // namespace

const TTableDefinition& getTextLanguageTableDefinition() {
  static const TTableDefinition definition = buildTextLanguageTable();
  return definition;
}
