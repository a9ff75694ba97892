/*
 * Builds the Language table's definition once, on first request, and hooks in the check that keeps
 * a game's last language.
 */
#include "player/game/language_table.h"

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildLanguageTable() {
  // A language is only its object name.
  TTableDefinition t = gameTable(kElemLanguage, table::kLanguages, 23);
  t.setDeleteCheck(deleteCheckLanguage);
  return t;
}

}  // namespace

const TTableDefinition& getLanguageTableDefinition() {
  static const TTableDefinition definition = buildLanguageTable();
  return definition;
}

bool deleteCheckLanguage(TDataHandle* language, std::string* messageKey) {
  // The list still holds this language here, so a size of 1 means the last one; true refuses the
  // delete.
  if (language->getParent().getListSize(kElemGameLanguages) > 1) return false;
  if (messageKey) *messageKey = "MFORBLAN";
  return true;
}
