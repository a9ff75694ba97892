/*
 * Describes the display state a save game keeps for a text, apart from the text's own content,
 * which the text table defines. The definition is built on first use and shared afterwards.
 */
#include "player/game/texts_save_table.h"

#include "player/files/xml_names.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildTextsSaveTable() {
  TTableDefinition t = saveTable(kElemTextSave, table::kTextsSave);
  t.addField(saveField(kXMLSavedObject, kDataLink));
  t.addField(saveField(kElemTextRemainingText, kDataString));
  t.addField(saveField(kElemTextCurrentText, kDataString));
  t.addField(saveField(kElemTextPosition, kDataPoint));
  t.addField(saveField(kElemTextTimeToWait, kDataInt));
  t.addField(saveField(kElemTextTimeElapsed, kDataInt));
  // The text commands start spoken texts with an empty font and shown texts without a speaker, so
  // this link or the speaker's may have nothing to name.
  t.addField(saveField(kElemTextFont, kDataLink));
  t.addField(saveField(kElemTextBackground, kDataBool));
  t.addField(saveField(kElemTextSpeaker, kDataLink));
  t.addField(saveField(kElemTextActive, kDataBool));
  t.addField(saveField(kElemTextWaitForAudio, kDataBool));
  return t;
}

}  // namespace

const TTableDefinition& getTextsSaveTableDefinition() {
  static const TTableDefinition definition = buildTextsSaveTable();
  return definition;
}
