#include "player/scene/bag_table.h"

#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildBagTable() {
  TTableDefinition t = gameTable(kBag, table::kBags);
  t.addField(gameField(kBagScrollStepSize, kDataInt, 1));
  t.addField(gameField(kBagBackground, kDataMotiv, kOpenVersion, 18));
  t.addField(gameField(kBagSprite, kDataSprite, 18));
  t.addField(gameLinkField(kBagButtons, kDataLinks, table::kButtons, 1));
  t.addField(gameField(kBagStandardCommand, kDataLink, 23));
  t.addField(gameField(kBagVisibility, kDataInt, 23, 24));
  t.addField(gameField(kBagInventory, kDataBool, 23));
  t.addField(gameField(kBagOffset, kDataPoint, 23));
  t.addField(gameField(kBagDisplacement, kDataInt, 23));
  t.addField(gameField(kBagTextFont, kDataLink, 23));
  t.addField(gameField(kBagTextRect, kDataRect, 23));
  t.addField(gameField(kBagTextOnScreen, kDataBool, 40));
  t.addField(gameField(kBagSize, kDataInt, 23));
  t.addField(gameField(kBagBorder, kDataPointList, 23));
  t.addField(gameField(kBagLeaveAction, kDataLink, 40));
  t.addField(gameLinkField(kBagConditions, kDataLinks, table::kConditions, 41));
  t.addField(gameLinkField(kBagValues, kDataLinks, table::kValues, 41));
  t.setOnCreate(initBagDefaults);
  return t;
}

}  // namespace

const TTableDefinition& getBagTableDefinition() {
  static const TTableDefinition definition = buildBagTable();
  return definition;
}

int initBagDefaults(TDataHandle* bag) {
  bag->setInt(kBagDisplacement, 1);
  bag->setInt(kBagScrollStepSize, 1);
  return 0;
}
