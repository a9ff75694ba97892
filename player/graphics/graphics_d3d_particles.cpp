// Particle systems on the Direct3D device.
#include "player/graphics/graphics_d3d.h"

bool TGraphicsD3D::drawParticles(const TParticleContainer&) { return true; }

bool TGraphicsD3D::drawParticleSystem(const TParticleSystem&, TImageHandle) { return true; }
