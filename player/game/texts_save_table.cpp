#include "player/game/texts_save_table.h"

#include "player/files/xml_names.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildTextsSaveTable() {
  TTableDefinition t = saveTable(kTextSave, table::kTextsSave);
  t.addField(saveField(kXMLSavedObject, kDataLink));
  t.addField(saveField(kTextRemainingText, kDataString));
  t.addField(saveField(kTextCurrentText, kDataString));
  t.addField(saveField(kTextPosition, kDataPoint));
  t.addField(saveField(kTextTimeToWait, kDataInt));
  t.addField(saveField(kTextTimeElapsed, kDataInt));
  t.addField(saveField(kTextFont, kDataLink));
  t.addField(saveField(kTextBackground, kDataBool));
  t.addField(saveField(kTextSpeaker, kDataLink));
  t.addField(saveField(kTextActive, kDataBool));
  t.addField(saveField(kTextWaitForAudio, kDataBool));
  return t;
}

}  // namespace

const TTableDefinition& getTextsSaveTableDefinition() {
  static const TTableDefinition definition = buildTextsSaveTable();
  return definition;
}
