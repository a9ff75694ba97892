#include "player/scene/person_table.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildPersonTable() {
  TTableDefinition t(kPerson, table::kPersons, kPersistBoth, kOpenVersion, kOpenVersion, kOpenVersion, kOpenVersion);
  t.addField(gameLinkField(kPersonName, kDataLink, table::kTexts, 23));
  t.addField(gameField(kPersonMirror, kDataBool, kOpenVersion, 23));
  t.addField(gameField(kPersonMirrored, kDataInt, kOpenVersion, 23));
  t.addField(gameField(kPersonAnimations, kDataLinks, kOpenVersion, 23));
  t.addField(gameField(kPersonSpeed, kDataInt, 22, 23));
  t.addField(bothField(kPersonWalkingSound, kDataPath, 23, kOpenVersion));
  t.addField(bothField(kPersonCurrentInterface, kDataLink, 23, kOpenVersion));
  t.addField(bothField(kPersonCurrentInventory, kDataLink, 23, kOpenVersion));
  t.addField(gameLinkField(kPersonFont, kDataLink, table::kFonts, 23));
  t.addField(bothField(kPersonCurrentOutfit, kDataLink, 23, kOpenVersion));
  t.addField(bothField(kPersonCurrentCommentSet, kDataLink, 23, kOpenVersion));
  t.addField(gameField(kPersonDialogCursor, kDataLink, 23));
  t.addField(gameLinkField(kPersonDialogs, kDataLinks, table::kDialogs, 23));
  t.addField(gameLinkField(kPersonTexts, kDataLinks, table::kTexts, 23, 32));
  t.addField(gameLinkField(kPersonActions, kDataLinks, table::kActions, 23));
  t.addField(gameLinkField(kPersonOutfits, kDataLinks, table::kOutfits, 23));
  t.addField(gameLinkField(kPersonCommentSets, kDataLinks, table::kCommentSets, 23));
  t.addField(gameField(kPersonStartObject, kDataLink, 23));
  t.addField(gameLinkField(kPersonValues, kDataLinks, table::kValues, 24));
  t.addField(gameLinkField(kPersonConditions, kDataLinks, table::kConditions, 24));
  t.addField(gameField(kPersonScale, kDataBool, 41));
  t.addField(gameField(kPersonActiveFont, kDataLink, 41));
  t.addField(gameField(kPersonInActiveDialogFont, kDataLink, 57));
  t.addField(gameField(kPersonDialogArea, kDataRect, 41));
  t.addField(gameField(kPersonDialogActiveScrollUp, kDataSprite, 41));
  t.addField(gameField(kPersonDialogInActiveScrollUp, kDataSprite, 41));
  t.addField(gameField(kPersonDialogActiveScrollDown, kDataSprite, 41));
  t.addField(gameField(kPersonDialogInActiveScrollDown, kDataSprite, 41));
  t.addField(gameField(kPersonDialogSprite, kDataSprite, 41));
  t.addField(gameField(kPersonDialogVerticalSpace, kDataInt, 41));
  t.addField(saveField(kPersonActive, kDataBool));
  t.addField(saveField(kPersonScreen, kDataLink));
  t.addField(saveField(kPersonFollowPerson, kDataLink));
  t.addField(saveField(kPersonActionPerson, kDataLink));
  t.addField(saveField(kPersonFollowAction, kDataLink));
  t.addField(saveField(kPersonFollowReachDistance, kDataInt));
  t.addField(saveField(kPersonAnimState, kDataInt));
  t.addField(saveField(kPersonCurrentSprite, kDataInt));
  t.addField(saveField(kPersonDirectionIndex, kDataInt));
  t.addField(saveField(kPersonState, kDataInt));
  t.addField(saveField(kPersonPosition, kDataPoint));
  t.addField(saveField(kPersonDestination, kDataPoint));
  t.addField(saveField(kPersonItems, kDataLinks));
  t.addField(saveField(kPersonDestinationObject, kDataLink));
  t.addField(saveField(kPersonExecuteDestObject, kDataBool));
  t.addField(saveField(kPersonActiveCommand, kDataLink));
  t.addField(saveField(kPersonItemsScrollPos, kDataInt));
  t.addField(saveField(kPersonInterfaceActive, kDataBool));
  t.addField(saveField(kPersonInventoryActive, kDataBool));
  t.addField(saveField(kPersonInterfaceAlpha, kDataInt, 47));
  t.addField(saveField(kPersonInventoryAlpha, kDataInt, 47));
  t.addField(saveField(kPersonAlpha, kDataInt, 47));
  t.addField(saveField(kPersonDestAlpha, kDataInt, 47));
  t.addField(saveField(kPersonTimeToDestAlpha, kDataInt, 47));
  t.addField(saveField(kPersonAnimIndex, kDataInt, 51));
  t.addField(bothField(kPersonScaleFactor, kDataInt, 52, kOpenVersion, 52, kOpenVersion));
  t.setOnCreate(onCreatePerson);
  return t;
}

}  // namespace

const TTableDefinition& getPersonTableDefinition() {
  static const TTableDefinition definition = buildPersonTable();
  return definition;
}

int onCreatePerson(TDataHandle* person) {
  TDataDocument* document = person->getDocument();
  if (!document) return 0;
  document->createObject(table::kTexts, *person, kPersonName);
  const TDataHandle outfit = document->createObject(table::kOutfits, *person, kPersonOutfits);
  person->setLink(kPersonCurrentOutfit, outfit);
  person->setBool(kPersonScale, true);
  person->setInt(kPersonScaleFactor, 100);
  person->setInt(kPersonDialogVerticalSpace, 10);
  return 0;
}
