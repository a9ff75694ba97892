/*
 * Builds the record layout of action parts and fills in newly created ones. The layout carries
 * onCreateActionPart as its creation hook, which turns a fresh part into a speak command with a
 * text of its own.
 */
#include "player/game/action_part_table.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

// A new part lets a person speak a text.
constexpr int kSpeakCommand = 23;

TTableDefinition buildActionPartTable() {
  TTableDefinition t = gameTable(kElemActionPart, table::kActionParts);
  t.addField(gameField(kElemActionPartCommand, kDataInt, 1));
  t.addField(gameField(kElemActionPartLink, kDataLink, 1));
  t.addField(gameField(kElemActionPartPath, kDataPath, 1));
  t.addField(gameField(kElemActionPartInt, kDataInt, 19));
  t.addField(gameField(kElemActionPartAltLink, kDataLink, 23));
  t.addField(gameField(kElemActionPartAltInt, kDataInt, 23));
  t.setOnCreate(onCreateActionPart);
  return t;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the address.
const TTableDefinition& getActionPartTableDefinition() {
  static const TTableDefinition definition = buildActionPartTable();
  return definition;
}

// The text becomes a child of the part under its link field. A part without a document gets no
// text but still receives its command and zeroes.
int onCreateActionPart(TDataHandle* part) {
  part->setInt(kElemActionPartCommand, kSpeakCommand);
  if (TDataDocument* document = part->getDocument()) {
    document->createObject(table::kTexts, *part, kElemActionPartLink);
  }
  part->setInt(kElemActionPartInt, 0);
  part->setInt(kElemActionPartAltInt, 0);
  return 0;
}
