#include "player/scene/button_table.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildButtonTable() {
  TTableDefinition t = gameTable(kButton, table::kButtons);
  t.addField(gameField(kButtonAction, kDataInt, 1));
  t.addField(gameField(kButtonArea, kDataRect, kOpenVersion, 41));
  t.addField(gameField(kButtonImages, kDataMotivList, kOpenVersion, 15));
  t.addField(gameField(kButtonImageActive, kDataMotiv, 15, 23));
  t.addField(gameField(kButtonImageInActive, kDataMotiv, 15, 23));
  t.addField(gameField(kButtonSpriteActive, kDataSprite, 23, 25));
  t.addField(gameField(kButtonSpriteInActive, kDataSprite, 23, 25));
  t.addField(gameLinkField(kButtonActiveSprite, kDataLink, table::kSprites, 25));
  t.addField(gameLinkField(kButtonInActiveSprite, kDataLink, table::kSprites, 25));
  t.addField(gameField(kButtonCursor, kDataLink, 15));
  t.addField(gameLinkField(kButtonName, kDataLink, table::kTexts, 23));
  t.addField(gameLinkField(kButtonConjunction, kDataLink, table::kTexts, 23));
  t.addField(gameField(kButtonType, kDataInt, 23));
  t.addField(gameField(kButtonUse, kDataInt, 24));
  t.addField(gameField(kButtonAreaAction, kDataLink, 38, 41));
  t.addField(gameField(kButtonUseOnOwnPerson, kDataBool, 40));
  t.addField(gameField(kButtonPolygon, kDataPointList, 41));
  t.addField(gameLinkField(kButtonActions, kDataLinks, table::kActions, 41));
  t.addField(gameField(kButtonCondition, kDataLink, 43));
  t.addField(gameField(kButtonConditionNegate, kDataBool, 43));
  t.addField(gameField(kButtonAnimation, kDataLink, 43));
  t.addField(gameLinkField(kButtonAnimations, kDataLinks, table::kAnimations, 43));
  t.addField(gameField(kButtonDraggable, kDataBool, 53));
  t.setOnCreate(initButtonDefaults);
  return t;
}

}  // namespace

const TTableDefinition& getButtonTableDefinition() {
  static const TTableDefinition definition = buildButtonTable();
  return definition;
}

int initButtonDefaults(TDataHandle* button) {
  if (TDataDocument* document = button->getDocument()) {
    document->createObject(table::kTexts, *button, kButtonName);
    document->createObject(table::kSprites, *button, kButtonActiveSprite);
    document->createObject(table::kSprites, *button, kButtonInActiveSprite);
  }
  button->setInt(kButtonAction, 0);
  button->setInt(kButtonType, 0);
  button->setInt(kButtonUse, 2);
  button->setBool(kButtonDraggable, false);
  return 0;
}
