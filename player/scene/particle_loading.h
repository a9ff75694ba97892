#pragma once
#include "player/graphics/particle_settings.h"

class TDataHandle;
class TParticleContainer;

// The description of one emitter as its Particle record holds it.
TParticleSettings readParticleSettings(const TDataHandle& particle);

// Replaces the container's systems with those of a ParticleContainer
// record, each loaded and stepped through the container's lead time, each
// with its texture; false for an empty handle.
bool loadParticleContainer(TParticleContainer& container, const TDataHandle& record);
