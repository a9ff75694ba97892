// Until the particle systems' own code is linked into the player, their
// depth order is not known and the Direct3D device draws in array order.
// The particle systems' definition replaces this weak one at link time.
#include "player/graphics/particle_system.h"

__attribute__((weak)) const int* TParticleSystem::getSortedOrder() const { return nullptr; }
