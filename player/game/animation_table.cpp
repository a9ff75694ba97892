#include "player/game/animation_table.h"

#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildAnimationTable() {
  TTableDefinition t = gameTable(kAnimation, table::kAnimations);
  t.addField(gameField(kAnimationFile, kDataPath));
  t.addField(gameField(kAnimationLoop, kDataBool, kOpenVersion, 23));
  t.addField(gameField(kAnimationLoopRandom, kDataBool));
  t.addField(gameField(kAnimationOppositeDirection, kDataBool));
  t.addField(gameField(kAnimationRandomOrder, kDataBool));
  t.addField(gameField(kAnimationNumberOfLoops, kDataInt));
  t.addField(gameField(kAnimationPause, kDataInt));
  t.addField(gameField(kAnimationPosition, kDataPoint));
  t.addField(gameLinkField(kAnimationAction, kDataLink, table::kActions));
  t.addField(gameField(kAnimationParts, kDataMotivList, kOpenVersion, 18));
  t.addField(gameField(kAnimationSprites, kDataSpriteList, 18));
  t.addField(gameLinkField(kAnimationMirror, kDataLink, table::kAnimations, 23));
  t.addField(gameField(kAnimationDirection, kDataInt, 23));
  t.addField(gameField(kAnimationMove, kDataBool, 24));
  t.addField(gameField(kAnimationUseIndividualPause, kDataBool, 25));
  t.addField(gameField(kAnimationStandingSprite, kDataSprite, 27));
  t.addField(gameField(kAnimationResetPosition, kDataBool, 30));
  t.addField(gameField(kAnimationCenter, kDataPoint, 30));
  t.addField(gameLinkField(kAnimationPropertyFrames, kDataLinks, table::kAnimationFrames, 54));
  t.setOnCreate(onCreateAnimation);
  return t;
}

}  // namespace

const TTableDefinition& getAnimationTableDefinition() {
  static const TTableDefinition definition = buildAnimationTable();
  return definition;
}

int onCreateAnimation(TDataHandle* animation) {
  animation->setPoint(kAnimationPosition, TPoint(0, 0));
  animation->setInt(kAnimationPause, 20);
  animation->setInt(kAnimationNumberOfLoops, 1);
  return 0;
}
