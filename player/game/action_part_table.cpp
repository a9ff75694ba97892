#include "player/game/action_part_table.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

// A new part lets a person speak a text.
constexpr int kSpeakCommand = 23;

TTableDefinition buildActionPartTable() {
  TTableDefinition t = gameTable(kActionPart, table::kActionParts);
  t.addField(gameField(kActionPartCommand, kDataInt, 1));
  t.addField(gameField(kActionPartLink, kDataLink, 1));
  t.addField(gameField(kActionPartPath, kDataPath, 1));
  t.addField(gameField(kActionPartInt, kDataInt, 19));
  t.addField(gameField(kActionPartAltLink, kDataLink, 23));
  t.addField(gameField(kActionPartAltInt, kDataInt, 23));
  t.setOnCreate(onCreateActionPart);
  return t;
}

}  // namespace

const TTableDefinition& getActionPartTableDefinition() {
  static const TTableDefinition definition = buildActionPartTable();
  return definition;
}

int onCreateActionPart(TDataHandle* part) {
  part->setInt(kActionPartCommand, kSpeakCommand);
  if (TDataDocument* document = part->getDocument()) {
    document->createObject(table::kTexts, *part, kActionPartLink);
  }
  part->setInt(kActionPartInt, 0);
  part->setInt(kActionPartAltInt, 0);
  return 0;
}
