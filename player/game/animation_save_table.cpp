/*
 * Describes the save game record of one running animation: what it belongs to, which sprite it
 * shows and where, its remaining course and its waiting state. The layout is made once, on first
 * request, and shared afterwards.
 */
#include "player/game/animation_save_table.h"

#include "player/files/xml_names.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildAnimationSaveTable() {
  TTableDefinition t = saveTable(kElemAnimationSave, table::kAnimationsSave);
  // Links the record to the saved object; the owner has a separate link further down.
  t.addField(saveField(kXMLSavedObject, kDataLink));
  t.addField(saveField(kElemAnimationLoops, kDataInt));
  t.addField(saveField(kElemPlayOppositeDirection, kDataBool, 42));
  t.addField(saveField(kElemAnimationCurrentSpriteIndex, kDataInt));
  t.addField(saveField(kElemAnimationCurrentSpritePos, kDataPoint));
  t.addField(saveField(kElemAnimationCurrentPosition, kDataPoint));
  t.addField(saveField(kElemAnimationCalledTime, kDataInt));
  t.addField(saveField(kElemAnimationOwner, kDataLink));
  t.addField(saveField(kElemAnimationSize, kDataInt));
  t.addField(saveField(kElemAnimationWaiting, kDataBool));
  t.addField(saveField(kElemAnimationWaitingTime, kDataInt));
  t.addField(saveField(kElemFrameCount, kDataInt, 42));
  t.addField(saveField(kElemAnimationPreloaded, kDataBool, 54));
  t.addField(saveField(kElemAnimationFinished, kDataBool, 56));
  return t;
}

}  // namespace

// The static local is built by the first call, and later calls return the same object, so its
// address can be registered.
const TTableDefinition& getAnimationSaveTableDefinition() {
  static const TTableDefinition definition = buildAnimationSaveTable();
  return definition;
}
