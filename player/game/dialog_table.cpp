/*
 * Describes the conversation table by adding to it a field that links a dialog to its choices, and
 * builds that definition once, on the first request.
 */
#include "player/game/dialog_table.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildDialogTable() {
  TTableDefinition t = gameTable(kElemDialog, table::kDialogs);
  t.addField(gameLinkField(kElemDialogDialogParts, kDataLinks, table::kDialogParts));
  return t;
}

}  // namespace

const TTableDefinition& getDialogTableDefinition() {
  static const TTableDefinition definition = buildDialogTable();
  return definition;
}
