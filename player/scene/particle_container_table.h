#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Particle containers: the systems of one effect and their camera.
const TTableDefinition& getParticleContainerTableDefinition();
int initParticleContainerDefaults(TDataHandle* container);
