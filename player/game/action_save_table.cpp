/*
 * Describes the save game record of one running action: a link to what was saved, plus its text,
 * continuation, timer and pause values. The layout is built on the first request and shared from
 * then on.
 */
#include "player/game/action_save_table.h"

#include "player/files/xml_names.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildActionSaveTable() {
  TTableDefinition t = saveTable(kElemActionSave, table::kActionsSave);
  // restoreActions follows this link to find what to start again and skips records where it leads
  // nowhere.
  t.addField(saveField(kXMLSavedObject, kDataLink));
  t.addField(saveField(kElemActionTextDisplayed, kDataBool));
  t.addField(saveField(kElemActionContinuePart, kDataInt));
  t.addField(saveField(kElemActionContinueWaitForEndIfElse, kDataInt));
  t.addField(saveField(kElemActionTimerStarted, kDataBool));
  t.addField(saveField(kElemActionPauseTime, kDataInt));
  return t;
}

}  // namespace

const TTableDefinition& getActionSaveTableDefinition() {
  static const TTableDefinition definition = buildActionSaveTable();
  return definition;
}
