#include "player/game/dialog_part_table.h"

#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildDialogPartTable() {
  TTableDefinition t(kDialogPart, table::kDialogParts, kPersistBoth, kOpenVersion, kOpenVersion, kOpenVersion,
                     kOpenVersion);
  t.addField(gameLinkField(kDialogPartCondition, kDataLink, table::kConditions, 1));
  t.addField(gameField(kDialogPartConditionValue, kDataBool, 10));
  t.addField(gameLinkField(kDialogPartText, kDataLink, table::kTexts, 1));
  t.addField(gameLinkField(kDialogPartAction, kDataLink, table::kActions, 1));
  t.addField(gameLinkField(kDialogPartAnswerText, kDataLink, table::kTexts, 23));
  t.addField(gameField(kDialogPartReturn, kDataInt, 23));
  t.addField(gameField(kDialogPartRemove, kDataBool, 23));
  t.addField(gameLinkField(kDialogPartNextDialog, kDataLink, table::kDialogs, 23));
  t.addField(gameLinkField(kDialogPartAltText, kDataLink, table::kTexts, 41));
  t.addField(gameField(kDialogPartUseAltText, kDataBool, 41));
  // Starts true in every new object; as a defaulted field it is carried by
  // save games only.
  t.addField(TFieldDefinition(kDialogPartAvailable, kDataBool, TData(true), kPersistBoth, 23, kOpenVersion, 23,
                              kOpenVersion));
  t.setOnCreate(onCreateDialogPart);
  return t;
}

}  // namespace

const TTableDefinition& getDialogPartTableDefinition() {
  static const TTableDefinition definition = buildDialogPartTable();
  return definition;
}

int onCreateDialogPart(TDataHandle* part) {
  part->setInt(kDialogPartReturn, 0);
  return 0;
}
