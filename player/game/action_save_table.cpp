#include "player/game/action_save_table.h"

#include "player/files/xml_names.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildActionSaveTable() {
  TTableDefinition t = saveTable(kActionSave, table::kActionsSave);
  t.addField(saveField(kXMLSavedObject, kDataLink));
  t.addField(saveField(kActionTextDisplayed, kDataBool));
  t.addField(saveField(kActionContinuePart, kDataInt));
  t.addField(saveField(kActionContinueWaitForEndIfElse, kDataInt));
  t.addField(saveField(kActionTimerStarted, kDataBool));
  t.addField(saveField(kActionPauseTime, kDataInt));
  return t;
}

}  // namespace

const TTableDefinition& getActionSaveTableDefinition() {
  static const TTableDefinition definition = buildActionSaveTable();
  return definition;
}
