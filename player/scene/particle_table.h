/*
 * Gives access to the particle table and its creation defaults.
 */
#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Particle systems.
const TTableDefinition& getParticleTableDefinition();
int initParticleDefaults(TDataHandle* particle);
