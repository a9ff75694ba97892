/*
 * Builds the record layout of animations and gives new ones their starting values. The layout
 * covers the pictures, how they are played, and links to an action, a mirror animation and
 * per-frame records. It is made on the first request and then shared, with onCreateAnimation as
 * its creation hook.
 */
#include "player/game/animation_table.h"

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildAnimationTable() {
  TTableDefinition t = gameTable(kElemAnimation, table::kAnimations);
  t.addField(gameField(kElemAnimationFile, kDataPath));
  t.addField(gameField(kElemAnimationLoop, kDataBool, kOpenVersion, 23));
  t.addField(gameField(kElemAnimationLoopRandom, kDataBool));
  t.addField(gameField(kElemAnimationOppositeDirection, kDataBool));
  t.addField(gameField(kElemAnimationRandomOrder, kDataBool));
  t.addField(gameField(kElemAnimationNumberOfLoops, kDataInt));
  t.addField(gameField(kElemAnimationPause, kDataInt));
  t.addField(gameField(kElemAnimationPosition, kDataPoint));
  t.addField(gameLinkField(kElemAnimationAction, kDataLink, table::kActions));
  t.addField(gameField(kElemAnimationParts, kDataMotivList, kOpenVersion, 18));
  t.addField(gameField(kElemAnimationSprites, kDataSpriteList, 18));
  // The link points into this same table. It is given by table id, because asking for the
  // definition here would enter getAnimationTableDefinition again while its static is still being
  // built.
  t.addField(gameLinkField(kElemAnimationMirror, kDataLink, table::kAnimations, 23));
  t.addField(gameField(kElemAnimationDirection, kDataInt, 23));
  t.addField(gameField(kElemAnimationMove, kDataBool, 24));
  t.addField(gameField(kElemAnimationUseIndividualPause, kDataBool, 25));
  t.addField(gameField(kElemAnimationStandingSprite, kDataSprite, 27));
  t.addField(gameField(kElemAnimationResetPosition, kDataBool, 30));
  t.addField(gameField(kElemAnimationCenter, kDataPoint, 30));
  // Links to a list of frame records, each holding its own frame index, sound and action.
  t.addField(gameLinkField(kElemAnimationPropertyFrames, kDataLinks, table::kAnimationFrames, 54));
  t.setOnCreate(onCreateAnimation);
  return t;
}

}  // namespace

const TTableDefinition& getAnimationTableDefinition() {
  static const TTableDefinition definition = buildAnimationTable();
  return definition;
}

// A new animation sits at the origin with a pause of 20 and one loop. The remaining fields are not
// touched here.
int onCreateAnimation(TDataHandle* animation) {
  animation->setPoint(kElemAnimationPosition, TPoint(0, 0));
  animation->setInt(kElemAnimationPause, 20);
  animation->setInt(kElemAnimationNumberOfLoops, 1);
  return 0;
}
