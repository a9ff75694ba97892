/*
 * Defines the table of person records and gives each new person its first contents. Its fields
 * belong to the game data, to save games or to both. The definition is built once, on first
 * request, and carries onCreatePerson as its creation hook. TPerson::saveState and loadState use
 * the save fields through the same element ids, so a field's type here must match the getter and
 * setter used there.
 */
#include "player/scene/person_table.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildPersonTable() {
  TTableDefinition t(kElemPerson, table::kPersons, kPersistBoth, kOpenVersion, kOpenVersion, kOpenVersion, kOpenVersion);
  t.addField(gameLinkField(kElemPersonName, kDataLink, table::kTexts, 23));
  t.addField(gameField(kElemPersonMirror, kDataBool, kOpenVersion, 23));
  t.addField(gameField(kElemPersonMirrored, kDataInt, kOpenVersion, 23));
  t.addField(gameField(kElemPersonAnimations, kDataLinks, kOpenVersion, 23));
  t.addField(gameField(kElemPersonSpeed, kDataInt, 22, 23));
  // This one and the current bags, outfit and comment set change during play. Their setters in
  // TPerson write them to the record at once, so saveState does not write them again.
  t.addField(bothField(kElemPersonWalkingSound, kDataPath, 23, kOpenVersion));
  t.addField(bothField(kElemPersonCurrentInterface, kDataLink, 23, kOpenVersion));
  t.addField(bothField(kElemPersonCurrentInventory, kDataLink, 23, kOpenVersion));
  t.addField(gameLinkField(kElemPersonFont, kDataLink, table::kFonts, 23));
  t.addField(bothField(kElemPersonCurrentOutfit, kDataLink, 23, kOpenVersion));
  t.addField(bothField(kElemPersonCurrentCommentSet, kDataLink, 23, kOpenVersion));
  t.addField(gameField(kElemPersonDialogCursor, kDataLink, 23));
  t.addField(gameLinkField(kElemPersonDialogs, kDataLinks, table::kDialogs, 23));
  t.addField(gameLinkField(kElemPersonTexts, kDataLinks, table::kTexts, 23, 32));
  t.addField(gameLinkField(kElemPersonActions, kDataLinks, table::kActions, 23));
  t.addField(gameLinkField(kElemPersonOutfits, kDataLinks, table::kOutfits, 23));
  t.addField(gameLinkField(kElemPersonCommentSets, kDataLinks, table::kCommentSets, 23));
  t.addField(gameField(kElemPersonStartObject, kDataLink, 23));
  t.addField(gameLinkField(kElemPersonValues, kDataLinks, table::kValues, 24));
  t.addField(gameLinkField(kElemPersonConditions, kDataLinks, table::kConditions, 24));
  t.addField(gameField(kElemPersonScale, kDataBool, 41));
  t.addField(gameField(kElemPersonActiveFont, kDataLink, 41));
  t.addField(gameField(kElemPersonInActiveDialogFont, kDataLink, 57));
  t.addField(gameField(kElemPersonDialogArea, kDataRect, 41));
  t.addField(gameField(kElemPersonDialogActiveScrollUp, kDataSprite, 41));
  t.addField(gameField(kElemPersonDialogInActiveScrollUp, kDataSprite, 41));
  t.addField(gameField(kElemPersonDialogActiveScrollDown, kDataSprite, 41));
  t.addField(gameField(kElemPersonDialogInActiveScrollDown, kDataSprite, 41));
  t.addField(gameField(kElemPersonDialogSprite, kDataSprite, 41));
  t.addField(gameField(kElemPersonDialogVerticalSpace, kDataInt, 41));
  t.addField(saveField(kElemPersonActive, kDataBool));
  t.addField(saveField(kElemPersonScreen, kDataLink));
  // Persons are saved as links to their records; loadState turns them back into pointers with
  // findPerson.
  t.addField(saveField(kElemPersonFollowPerson, kDataLink));
  t.addField(saveField(kElemPersonActionPerson, kDataLink));
  t.addField(saveField(kElemPersonFollowAction, kDataLink));
  t.addField(saveField(kElemPersonFollowReachDistance, kDataInt));
  // Holds mAnimationMode, which loadState takes up only if it finds an animation owned by the
  // person.
  t.addField(saveField(kElemPersonAnimState, kDataInt));
  t.addField(saveField(kElemPersonCurrentSprite, kDataInt));
  // An index into the current outfit's walk directions. loadState therefore sets the outfit first
  // and turns an index it lacks into -1.
  t.addField(saveField(kElemPersonDirectionIndex, kDataInt));
  t.addField(saveField(kElemPersonState, kDataInt));
  t.addField(saveField(kElemPersonPosition, kDataPoint));
  // Only the end of the walk is stored, not the way; loadState plans it again from the saved
  // position.
  t.addField(saveField(kElemPersonDestination, kDataPoint));
  t.addField(saveField(kElemPersonItems, kDataLinks));
  t.addField(saveField(kElemPersonDestinationObject, kDataLink));
  t.addField(saveField(kElemPersonExecuteDestObject, kDataBool));
  t.addField(saveField(kElemPersonActiveCommand, kDataLink));
  // Refers to the active bag, and is restored only after the items have been added again.
  t.addField(saveField(kElemPersonItemsScrollPos, kDataInt));
  t.addField(saveField(kElemPersonInterfaceActive, kDataBool));
  t.addField(saveField(kElemPersonInventoryActive, kDataBool));
  t.addField(saveField(kElemPersonInterfaceAlpha, kDataInt, 47));
  t.addField(saveField(kElemPersonInventoryAlpha, kDataInt, 47));
  // Stored in hundredths: an mAlpha of 0.5 is saved as 50 and divided by 100 on loading.
  t.addField(saveField(kElemPersonAlpha, kDataInt, 47));
  t.addField(saveField(kElemPersonDestAlpha, kDataInt, 47));
  // The time still left, not the whole fade: a duration of 1000 with 300 elapsed is saved as 700,
  // and loadState starts a fade of that length from the saved alpha.
  t.addField(saveField(kElemPersonTimeToDestAlpha, kDataInt, 47));
  // saveState does not write this one; TPerson reads it straight from the record when it chooses a
  // direction.
  t.addField(saveField(kElemPersonAnimIndex, kDataInt, 51));
  t.addField(bothField(kElemPersonScaleFactor, kDataInt, 52, kOpenVersion, 52, kOpenVersion));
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
  // Without a document nothing can be created, and the defaults below are not set either.
  if (!document) return 0;
  document->createObject(table::kTexts, *person, kElemPersonName);
  const TDataHandle outfit = document->createObject(table::kOutfits, *person, kElemPersonOutfits);
  // Creating the outfit does not select it; loadState reads this link to know which one to wear.
  person->setLink(kElemPersonCurrentOutfit, outfit);
  person->setBool(kElemPersonScale, true);
  person->setInt(kElemPersonScaleFactor, 100);
  person->setInt(kElemPersonDialogVerticalSpace, 10);
  return 0;
}
