#include "player/scene/outfit_table.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

struct TWalkDirection {
  const char* name;
  int angle;
};
// The walk animations of a new outfit, in this order.
constexpr TWalkDirection kWalkDirections[] = {{"front", 270}, {"back", 90}, {"left", 180}, {"right", 0}};

TTableDefinition buildOutfitTable() {
  TTableDefinition t(kOutfit, table::kOutfits, kPersistBoth, 23, kOpenVersion, kOpenVersion, kOpenVersion);
  t.addField(gameLinkField(kOutfitWalkAnimations, kDataLinks, table::kAnimations, 1));
  t.addField(gameLinkField(kOutfitTalkAnimations, kDataLinks, table::kAnimations, 1));
  t.addField(gameLinkField(kOutfitRandomAnimations, kDataLinks, table::kAnimations, 1));
  t.addField(gameLinkField(kOutfitPersonAnimations, kDataLinks, table::kAnimations, 1));
  t.addField(gameLinkField(kOutfitStandingAnimations, kDataLinks, table::kAnimations, 38));
  t.addField(bothField(kOutfitPersonSpeed, kDataInt, 1, kOpenVersion));
  t.setOnCreate(onCreateOutfit);
  return t;
}

}  // namespace

const TTableDefinition& getOutfitTableDefinition() {
  static const TTableDefinition definition = buildOutfitTable();
  return definition;
}

int onCreateOutfit(TDataHandle* outfit) {
  outfit->setInt(kOutfitPersonSpeed, 350);
  TDataDocument* document = outfit->getDocument();
  if (!document) return 0;
  for (const TWalkDirection& direction : kWalkDirections) {
    const TDataHandle animation = document->createObject(table::kAnimations, *outfit, kOutfitWalkAnimations);
    animation.setName(direction.name);
    animation.setInt(kAnimationDirection, direction.angle);
  }
  return 0;
}
