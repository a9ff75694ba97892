#include "player/game/dialog_table.h"

#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildDialogTable() {
  TTableDefinition t = gameTable(kDialog, table::kDialogs);
  t.addField(gameLinkField(kDialogDialogParts, kDataLinks, table::kDialogParts));
  return t;
}

}  // namespace

const TTableDefinition& getDialogTableDefinition() {
  static const TTableDefinition definition = buildDialogTable();
  return definition;
}
