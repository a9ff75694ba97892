/*
 * Appends to and clears both lists together, which keeps their indices matched; stepping stops at
 * the first failure, leaving later systems unstepped.
 */
#include "player/graphics/particle_container.h"

bool TParticleContainer::step() {
  for (const auto& system : mSystems)
    if (!system->step()) return false;
  return true;
}

void TParticleContainer::clear() {
  mSystems.clear();
  mTextures.clear();
}

void TParticleContainer::append(std::unique_ptr<TParticleSystem> system, std::unique_ptr<TSprite> texture) {
  mSystems.push_back(std::move(system));
  mTextures.push_back(std::move(texture));
}
