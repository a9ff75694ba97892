/*
 * Builds the layout of the records that attach a sound and an action to an animation frame, and
 * gives new records their sound defaults. The layout is shared and carries the creation hook.
 */
#include "player/game/animation_frame_table.h"

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildAnimationFrameTable() {
  TTableDefinition t = gameTable(kElemAnimationFrame, table::kAnimationFrames, 54);
  t.addField(gameField(kElemAnimationFrameIndex, kDataInt));
  t.addField(gameField(kElemAnimationFrameSound, kDataPath));
  t.addField(gameField(kElemAnimationFrameSoundVolume, kDataInt));
  t.addField(gameField(kElemAnimationFrameSoundBalance, kDataInt));
  // Only the id of the action table is passed, so that table's layout need not exist yet.
  t.addField(gameLinkField(kElemAnimationFrameAction, kDataLink, table::kActions));
  t.setOnCreate(onCreateAnimationFrame);
  return t;
}

}  // namespace

const TTableDefinition& getAnimationFrameTableDefinition() {
  static const TTableDefinition definition = buildAnimationFrameTable();
  return definition;
}

// New frames start with volume 100 and balance 0; index, sound path and action are left for the
// creator to fill in.
int onCreateAnimationFrame(TDataHandle* frame) {
  frame->setInt(kElemAnimationFrameSoundVolume, 100);
  frame->setInt(kElemAnimationFrameSoundBalance, 0);
  return 0;
}
