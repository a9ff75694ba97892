/*
 * Defines the table of scene objects, fills in a new object record and finds the name under which
 * an object is shown. The definition is built on the first request and shared from then on; it
 * carries initObjectDefaults as its creation hook, which gives a new record its linked text and
 * sprite. The name lookup reads that same text link, so both depend on the name field declared in
 * the table.
 */
#include "player/scene/object_table.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/languages.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildObjectTable() {
  TTableDefinition t = gameTable(kElemObject, table::kObjects);
  // The trailing arguments bound the versions a field belongs to, with kOpenVersion for a side
  // without a limit. Old and new forms of a value meet at a bound: this name string stops at 23,
  // where the text link after it begins.
  t.addField(gameField(kElemObjectNameLang1, kDataString, kOpenVersion, 23));
  t.addField(gameLinkField(kElemObjectName, kDataLink, table::kTexts, 23));
  t.addField(gameField(kElemObjectNameLang2, kDataString, 1, 8));
  t.addField(gameField(kElemObjectNameLangAll, kDataStringList, 8, 23));
  t.addField(gameField(kElemObjectGender, kDataInt, kOpenVersion, 23));
  t.addField(gameField(kElemObjectPoint, kDataLink, kOpenVersion, 24));
  t.addField(gameField(kElemObjectArea, kDataRect, kOpenVersion, 27));
  t.addField(gameField(kElemSObjectArea, kDataRect, 27, 41));
  t.addField(gameField(kElemObjectAreaPolygon, kDataLinks, 11, 25));
  t.addField(gameField(kElemObjectPolygon, kDataPointList, 25));
  t.addField(gameField(kElemObjectAreaCenter, kDataPoint, 12, 41));
  t.addField(gameField(kElemObjectDirection, kDataInt, 13));
  t.addField(gameField(kElemObjectCondition, kDataLink, 1));
  t.addField(gameLinkField(kElemObjectSprite, kDataLink, table::kSprites, 1));
  t.addField(gameField(kElemObjectAnimation, kDataLink, 1));
  t.addField(gameLinkField(kElemObjectActions, kDataLinks, table::kActions, 1));
  t.addField(gameLinkField(kElemObjectTexts, kDataLinks, table::kTexts, kOpenVersion, 32));
  t.addField(gameField(kElemObjectSprites, kDataLinks, kOpenVersion, 23));
  t.addField(gameLinkField(kElemObjectConditions, kDataLinks, table::kConditions, 1));
  t.addField(gameLinkField(kElemObjectAnimations, kDataLinks, table::kAnimations, 1));
  t.addField(gameField(kElemObjectDialogs, kDataLinks, kOpenVersion, 23));
  t.addField(gameField(kElemObjectAlwaysInFront, kDataBool, 23, 24));
  t.addField(gameField(kElemObjectCenter, kDataInt, 24));
  t.addField(gameLinkField(kElemObjectValues, kDataLinks, table::kValues, 24));
  t.addField(gameField(kElemObjectPosition, kDataPoint, 24));
  t.addField(gameField(kElemObjectIsFixture, kDataBool, 25));
  t.addField(gameField(kElemObjectConditionNegate, kDataBool, 26));
  t.addField(gameField(kElemObjectIsWalkable, kDataBool, 38));
  t.addField(gameLinkField(kElemObjectParticleSystem, kDataLink, table::kParticleContainers, 41));
  t.addField(gameField(kElemScrollFactorX, kDataInt, 42));
  t.addField(gameField(kElemScrollFactorY, kDataInt, 42));
  t.setOnCreate(initObjectDefaults);
  return t;
}

}  // namespace

const TTableDefinition& getObjectTableDefinition() {
  // Built once on the first call, so the references handed out stay valid while the program runs.
  static const TTableDefinition definition = buildObjectTable();
  return definition;
}

int initObjectDefaults(TDataHandle* object) {
  // Without a document there is nowhere to create linked records; the object then gets only its
  // scroll factors.
  if (TDataDocument* document = object->getDocument()) {
    document->createObject(table::kTexts, *object, kElemObjectName);
    document->createObject(table::kSprites, *object, kElemObjectSprite);
  }
  object->setInt(kElemScrollFactorX, 100);
  object->setInt(kElemScrollFactorY, 100);
  return 0;
}

std::string objectDisplayName(const TDataHandle& object) {
  if (object.isEmpty()) return std::string();
  const std::string text = getLanguageText(object.getLink(kElemObjectName));
  // An empty text counts as missing: a record named door without a text in the current language
  // yields door.
  return text.empty() ? object.getName() : text;
}
