/*
 * Defines the table of particle containers, which link their particle records and hold a camera
 * and a lead time, and sets the starting values of a new container.
 */
#include "player/scene/particle_container_table.h"

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

constexpr int kContainersFrom = 41;

TTableDefinition buildParticleContainerTable() {
  TTableDefinition t = gameTable(kElemParticleContainer, table::kParticleContainers, kContainersFrom);
  t.addField(gameLinkField(kElemParticleSystemsLinks, kDataLinks, table::kParticles, kContainersFrom));
  t.addField(gameField(kElemPartCameraZPos, kDataFloat, kContainersFrom));
  t.addField(gameField(kElemPartCameraZoom, kDataFloat, kContainersFrom));
  t.addField(gameField(kElemPartLeadTime, kDataInt, kContainersFrom));
  t.setOnCreate(initParticleContainerDefaults);
  return t;
}

}  // namespace

const TTableDefinition& getParticleContainerTableDefinition() {
  static const TTableDefinition definition = buildParticleContainerTable();
  return definition;
}

int initParticleContainerDefaults(TDataHandle* container) {
  // With this depth and the zoom below, particleCameraOffset computes -3 * 2/3 * -2 = 4, so one
  // window height of scrolling equals 4 units of particle space.
  container->setFloat(kElemPartCameraZPos, -3.0f);
  container->setFloat(kElemPartCameraZoom, 2.0f / 3.0f);
  container->setInt(kElemPartLeadTime, 0);
  return 0;
}
