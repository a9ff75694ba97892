/*
 * Describes the fields of a Bag record, each with its type, and the values a new record starts
 * with. The definition is built once and shared by its callers.
 */
#include "player/scene/bag_table.h"

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildBagTable() {
  TTableDefinition t = gameTable(kElemBag, table::kBags);
  t.addField(gameField(kElemBagScrollStepSize, kDataInt, 1));
  t.addField(gameField(kElemBagBackground, kDataMotiv, kOpenVersion, 18));
  t.addField(gameField(kElemBagSprite, kDataSprite, 18));
  // A link field also names the table its targets are in, here the buttons that TBag::load() sorts
  // into slots, scroll, command and action buttons.
  t.addField(gameLinkField(kElemBagButtons, kDataLinks, table::kButtons, 1));
  t.addField(gameField(kElemBagStandardCommand, kDataLink, 23));
  t.addField(gameField(kElemBagVisibility, kDataInt, 23, 24));
  t.addField(gameField(kElemBagInventory, kDataBool, 23));
  t.addField(gameField(kElemBagOffset, kDataPoint, 23));
  t.addField(gameField(kElemBagDisplacement, kDataInt, 23));
  t.addField(gameField(kElemBagTextFont, kDataLink, 23));
  t.addField(gameField(kElemBagTextRect, kDataRect, 23));
  t.addField(gameField(kElemBagTextOnScreen, kDataBool, 40));
  t.addField(gameField(kElemBagSize, kDataInt, 23));
  t.addField(gameField(kElemBagBorder, kDataPointList, 23));
  t.addField(gameField(kElemBagLeaveAction, kDataLink, 40));
  t.addField(gameLinkField(kElemBagConditions, kDataLinks, table::kConditions, 41));
  t.addField(gameLinkField(kElemBagValues, kDataLinks, table::kValues, 41));
  t.setOnCreate(initBagDefaults);
  return t;
}

}  // namespace

const TTableDefinition& getBagTableDefinition() {
  // Built on the first call; later calls return a reference to the same object.
  static const TTableDefinition definition = buildBagTable();
  return definition;
}

// Registered above as the creation hook. Displacement 1 docks a new bag at the bottom edge in
// dockBag(), and the step of 1 lets TBag::scroll() move, which a step of 0 would not.
int initBagDefaults(TDataHandle* bag) {
  bag->setInt(kElemBagDisplacement, 1);
  bag->setInt(kElemBagScrollStepSize, 1);
  return 0;
}
