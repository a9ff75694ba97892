/*
 * Advances a particle effect by its due steps and draws it with the camera shifted to match its
 * layer.
 */
#include "player/scene/particle_drawing.h"

#include "player/graphics/graphics.h"
#include "player/graphics/particle_container.h"
#include "player/scene/particle_step_clock.h"

TPointF particleCameraOffset(const TParticleContainer& container, const TPoint& corner, int windowHeight) {
  if (windowHeight <= 0) return {0.0f, 0.0f};
  // For depth -3, zoom 2/3 and height 600 the factor is 4/600, so corner (300, 150) gives (2, -1).
  const float factor = container.getCameraZ() * container.getZoom() * -2.0f / static_cast<float>(windowHeight);
  return {static_cast<float>(corner.x) * factor, -(static_cast<float>(corner.y) * factor)};
}

void stepAndDrawParticles(TParticleContainer& container, TParticleStepClock& clock, const TPoint& corner) {
  for (int steps = clock.takeSteps(); steps > 0; --steps) container.step();
  // The steps have run by now, so the effect ages even without a device.
  if (!gGraphicsDevice) return;
  const TPointF offset = particleCameraOffset(container, corner, gGraphicsDevice->getHeight());
  container.setOffset(offset.x, offset.y);
  gGraphicsDevice->drawParticles(container);
}
