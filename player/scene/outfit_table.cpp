/*
 * Defines the outfit table and equips a new outfit with a walking speed and one walk animation for
 * each entry of kWalkDirections. The second part runs as the table's creation hook.
 */
#include "player/scene/outfit_table.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

// Local to this file and different from the TWalkDirection of outfit_frames.h; including that
// header here would make the name ambiguous in onCreateOutfit. Angles run counter-clockwise on the
// screen from right at 0, so back is 90 and front 270.
struct TWalkDirection {
  const char* name;
  int angle;
};
// The walk animations of a new outfit, in this order.
constexpr TWalkDirection kWalkDirections[] = {{"front", 270}, {"back", 90}, {"left", 180}, {"right", 0}};

TTableDefinition buildOutfitTable() {
  TTableDefinition t(kElemOutfit, table::kOutfits, kPersistBoth, 23, kOpenVersion, kOpenVersion, kOpenVersion);
  t.addField(gameLinkField(kElemOutfitWalkAnimations, kDataLinks, table::kAnimations, 1));
  t.addField(gameLinkField(kElemOutfitTalkAnimations, kDataLinks, table::kAnimations, 1));
  t.addField(gameLinkField(kElemOutfitRandomAnimations, kDataLinks, table::kAnimations, 1));
  t.addField(gameLinkField(kElemOutfitPersonAnimations, kDataLinks, table::kAnimations, 1));
  t.addField(gameLinkField(kElemOutfitStandingAnimations, kDataLinks, table::kAnimations, 38));
  t.addField(bothField(kElemOutfitPersonSpeed, kDataInt, 1, kOpenVersion));
  t.setOnCreate(onCreateOutfit);
  return t;
}

}  // namespace

const TTableDefinition& getOutfitTableDefinition() {
  static const TTableDefinition definition = buildOutfitTable();
  return definition;
}

int onCreateOutfit(TDataHandle* outfit) {
  outfit->setInt(kElemOutfitPersonSpeed, 350);
  TDataDocument* document = outfit->getDocument();
  // An outfit outside a document keeps the speed but gets no animations, since the document
  // creates them.
  if (!document) return 0;
  for (const TWalkDirection& direction : kWalkDirections) {
    const TDataHandle animation = document->createObject(table::kAnimations, *outfit, kElemOutfitWalkAnimations);
    animation.setName(direction.name);
    animation.setInt(kElemAnimationDirection, direction.angle);
  }
  return 0;
}
