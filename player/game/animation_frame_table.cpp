#include "player/game/animation_frame_table.h"

#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildAnimationFrameTable() {
  TTableDefinition t = gameTable(kAnimationFrame, table::kAnimationFrames, 54);
  t.addField(gameField(kAnimationFrameIndex, kDataInt));
  t.addField(gameField(kAnimationFrameSound, kDataPath));
  t.addField(gameField(kAnimationFrameSoundVolume, kDataInt));
  t.addField(gameField(kAnimationFrameSoundBalance, kDataInt));
  t.addField(gameLinkField(kAnimationFrameAction, kDataLink, table::kActions));
  t.setOnCreate(onCreateAnimationFrame);
  return t;
}

}  // namespace

const TTableDefinition& getAnimationFrameTableDefinition() {
  static const TTableDefinition definition = buildAnimationFrameTable();
  return definition;
}

int onCreateAnimationFrame(TDataHandle* frame) {
  frame->setInt(kAnimationFrameSoundVolume, 100);
  frame->setInt(kAnimationFrameSoundBalance, 0);
  return 0;
}
