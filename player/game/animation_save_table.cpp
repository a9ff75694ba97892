#include "player/game/animation_save_table.h"

#include "player/files/xml_names.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildAnimationSaveTable() {
  TTableDefinition t = saveTable(kAnimationSave, table::kAnimationsSave);
  t.addField(saveField(kXMLSavedObject, kDataLink));
  t.addField(saveField(kAnimationLoops, kDataInt));
  t.addField(saveField(kPlayOppositeDirection, kDataBool, 42));
  t.addField(saveField(kAnimationCurrentSpriteIndex, kDataInt));
  t.addField(saveField(kAnimationCurrentSpritePos, kDataPoint));
  t.addField(saveField(kAnimationCurrentPosition, kDataPoint));
  t.addField(saveField(kAnimationCalledTime, kDataInt));
  t.addField(saveField(kAnimationOwner, kDataLink));
  t.addField(saveField(kAnimationSize, kDataInt));
  t.addField(saveField(kAnimationWaiting, kDataBool));
  t.addField(saveField(kAnimationWaitingTime, kDataInt));
  t.addField(saveField(kFrameCount, kDataInt, 42));
  t.addField(saveField(kAnimationPreloaded, kDataBool, 54));
  t.addField(saveField(kAnimationFinished, kDataBool, 56));
  return t;
}

}  // namespace

const TTableDefinition& getAnimationSaveTableDefinition() {
  static const TTableDefinition definition = buildAnimationSaveTable();
  return definition;
}
