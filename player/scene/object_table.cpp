#include "player/scene/object_table.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildObjectTable() {
  TTableDefinition t = gameTable(kObject, table::kObjects);
  t.addField(gameField(kObjectNameLang1, kDataString, kOpenVersion, 23));
  t.addField(gameLinkField(kObjectName, kDataLink, table::kTexts, 23));
  t.addField(gameField(kObjectNameLang2, kDataString, 1, 8));
  t.addField(gameField(kObjectNameLangAll, kDataStringList, 8, 23));
  t.addField(gameField(kObjectGender, kDataInt, kOpenVersion, 23));
  t.addField(gameField(kObjectPoint, kDataLink, kOpenVersion, 24));
  t.addField(gameField(kObjectArea, kDataRect, kOpenVersion, 27));
  t.addField(gameField(kSObjectArea, kDataRect, 27, 41));
  t.addField(gameField(kObjectAreaPolygon, kDataLinks, 11, 25));
  t.addField(gameField(kObjectPolygon, kDataPointList, 25));
  t.addField(gameField(kObjectAreaCenter, kDataPoint, 12, 41));
  t.addField(gameField(kObjectDirection, kDataInt, 13));
  t.addField(gameField(kObjectCondition, kDataLink, 1));
  t.addField(gameLinkField(kObjectSprite, kDataLink, table::kSprites, 1));
  t.addField(gameField(kObjectAnimation, kDataLink, 1));
  t.addField(gameLinkField(kObjectActions, kDataLinks, table::kActions, 1));
  t.addField(gameLinkField(kObjectTexts, kDataLinks, table::kTexts, kOpenVersion, 32));
  t.addField(gameField(kObjectSprites, kDataLinks, kOpenVersion, 23));
  t.addField(gameLinkField(kObjectConditions, kDataLinks, table::kConditions, 1));
  t.addField(gameLinkField(kObjectAnimations, kDataLinks, table::kAnimations, 1));
  t.addField(gameField(kObjectDialogs, kDataLinks, kOpenVersion, 23));
  t.addField(gameField(kObjectAlwaysInFront, kDataBool, 23, 24));
  t.addField(gameField(kObjectCenter, kDataInt, 24));
  t.addField(gameLinkField(kObjectValues, kDataLinks, table::kValues, 24));
  t.addField(gameField(kObjectPosition, kDataPoint, 24));
  t.addField(gameField(kObjectIsFixture, kDataBool, 25));
  t.addField(gameField(kObjectConditionNegate, kDataBool, 26));
  t.addField(gameField(kObjectIsWalkable, kDataBool, 38));
  t.addField(gameLinkField(kObjectParticleSystem, kDataLink, table::kParticleContainers, 41));
  t.addField(gameField(kScrollFactorX, kDataInt, 42));
  t.addField(gameField(kScrollFactorY, kDataInt, 42));
  t.setOnCreate(initObjectDefaults);
  return t;
}

}  // namespace

const TTableDefinition& getObjectTableDefinition() {
  static const TTableDefinition definition = buildObjectTable();
  return definition;
}

int initObjectDefaults(TDataHandle* object) {
  if (TDataDocument* document = object->getDocument()) {
    document->createObject(table::kTexts, *object, kObjectName);
    document->createObject(table::kSprites, *object, kObjectSprite);
  }
  object->setInt(kScrollFactorX, 100);
  object->setInt(kScrollFactorY, 100);
  return 0;
}
