/*
 * Describes the Buttons table, field by field with the data versions each belongs to, and fills in
 * new records. The definition is built once and names initButtonDefaults as its creation hook, so
 * the defaults and the field list have to be changed together.
 */
#include "player/scene/button_table.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildButtonTable() {
  TTableDefinition t = gameTable(kElemButton, table::kButtons);
  t.addField(gameField(kElemButtonAction, kDataInt, 1));
  // The rectangle gives way to the polygon further down at version 41, the number that ends one
  // and starts the other.
  t.addField(gameField(kElemButtonArea, kDataRect, kOpenVersion, 41));
  // The pictures changed form three times, and the ranges join up: one image list until 15, two
  // single images from 15 to 23, two sprites from 23 to 25, then links to Sprite records, which
  // TButton reads.
  t.addField(gameField(kElemButtonImages, kDataMotivList, kOpenVersion, 15));
  t.addField(gameField(kElemButtonImageActive, kDataMotiv, 15, 23));
  t.addField(gameField(kElemButtonImageInActive, kDataMotiv, 15, 23));
  t.addField(gameField(kElemButtonSpriteActive, kDataSprite, 23, 25));
  t.addField(gameField(kElemButtonSpriteInActive, kDataSprite, 23, 25));
  t.addField(gameLinkField(kElemButtonActiveSprite, kDataLink, table::kSprites, 25));
  t.addField(gameLinkField(kElemButtonInActiveSprite, kDataLink, table::kSprites, 25));
  t.addField(gameField(kElemButtonCursor, kDataLink, 15));
  t.addField(gameLinkField(kElemButtonName, kDataLink, table::kTexts, 23));
  t.addField(gameLinkField(kElemButtonConjunction, kDataLink, table::kTexts, 23));
  t.addField(gameField(kElemButtonType, kDataInt, 23));
  t.addField(gameField(kElemButtonUse, kDataInt, 24));
  t.addField(gameField(kElemButtonAreaAction, kDataLink, 38, 41));
  t.addField(gameField(kElemButtonUseOnOwnPerson, kDataBool, 40));
  t.addField(gameField(kElemButtonPolygon, kDataPointList, 41));
  t.addField(gameLinkField(kElemButtonActions, kDataLinks, table::kActions, 41));
  t.addField(gameField(kElemButtonCondition, kDataLink, 43));
  t.addField(gameField(kElemButtonConditionNegate, kDataBool, 43));
  t.addField(gameField(kElemButtonAnimation, kDataLink, 43));
  t.addField(gameLinkField(kElemButtonAnimations, kDataLinks, table::kAnimations, 43));
  t.addField(gameField(kElemButtonDraggable, kDataBool, 53));
  t.setOnCreate(initButtonDefaults);
  return t;
}

}  // namespace

const TTableDefinition& getButtonTableDefinition() {
  // Built on the first call; later callers get a reference to the same object.
  static const TTableDefinition definition = buildButtonTable();
  return definition;
}

int initButtonDefaults(TDataHandle* button) {
  // Without a document no linked records can be made, but the plain values below are still set.
  if (TDataDocument* document = button->getDocument()) {
    document->createObject(table::kTexts, *button, kElemButtonName);
    document->createObject(table::kSprites, *button, kElemButtonActiveSprite);
    document->createObject(table::kSprites, *button, kElemButtonInActiveSprite);
  }
  // Action 0 makes a new button an item slot, as listed in button_kinds.h.
  button->setInt(kElemButtonAction, 0);
  button->setInt(kElemButtonType, 0);
  button->setInt(kElemButtonUse, 2);
  button->setBool(kElemButtonDraggable, false);
  return 0;
}
