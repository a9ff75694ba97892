#include "player/scene/particle_container_table.h"

#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

constexpr int kContainersFrom = 41;

TTableDefinition buildParticleContainerTable() {
  TTableDefinition t = gameTable(kParticleContainer, table::kParticleContainers, kContainersFrom);
  t.addField(gameLinkField(kParticleSystemsLinks, kDataLinks, table::kParticles, kContainersFrom));
  t.addField(gameField(kPartCameraZPos, kDataFloat, kContainersFrom));
  t.addField(gameField(kPartCameraZoom, kDataFloat, kContainersFrom));
  t.addField(gameField(kPartLeadTime, kDataInt, kContainersFrom));
  t.setOnCreate(initParticleContainerDefaults);
  return t;
}

}  // namespace

const TTableDefinition& getParticleContainerTableDefinition() {
  static const TTableDefinition definition = buildParticleContainerTable();
  return definition;
}

int initParticleContainerDefaults(TDataHandle* container) {
  container->setFloat(kPartCameraZPos, -3.0f);
  container->setFloat(kPartCameraZoom, 2.0f / 3.0f);
  container->setInt(kPartLeadTime, 0);
  return 0;
}
