#include "player/game/dialog_part_table.h"

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildDialogPartTable() {
  TTableDefinition t(kElemDialogPart, table::kDialogParts, kPersistBoth, kOpenVersion, kOpenVersion, kOpenVersion,
                     kOpenVersion);
  t.addField(gameLinkField(kElemDialogPartCondition, kDataLink, table::kConditions, 1));
  t.addField(gameField(kElemDialogPartConditionValue, kDataBool, 10));
  t.addField(gameLinkField(kElemDialogPartText, kDataLink, table::kTexts, 1));
  t.addField(gameLinkField(kElemDialogPartAction, kDataLink, table::kActions, 1));
  t.addField(gameLinkField(kElemDialogPartAnswerText, kDataLink, table::kTexts, 23));
  t.addField(gameField(kElemDialogPartReturn, kDataInt, 23));
  t.addField(gameField(kElemDialogPartRemove, kDataBool, 23));
  t.addField(gameLinkField(kElemDialogPartNextDialog, kDataLink, table::kDialogs, 23));
  t.addField(gameLinkField(kElemDialogPartAltText, kDataLink, table::kTexts, 41));
  t.addField(gameField(kElemDialogPartUseAltText, kDataBool, 41));
  // Starts true in every new object; as a defaulted field it is carried by
  // save games only.
  t.addField(TFieldDefinition(kElemDialogPartAvailable, kDataBool, TData(true), kPersistBoth, 23, kOpenVersion, 23,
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
  part->setInt(kElemDialogPartReturn, 0);
  return 0;
}
