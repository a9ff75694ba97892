#include "player/scene/particle_drawing.h"

#include "player/graphics/graphics.h"
#include "player/graphics/particle_container.h"
#include "player/scene/particle_step_clock.h"

TPointF particleCameraOffset(const TParticleContainer& container, const TPoint& scroll, int windowHeight) {
  if (windowHeight <= 0) return {0.0f, 0.0f};
  const float factor = container.getCameraZ() * container.getZoom() * -2.0f / static_cast<float>(windowHeight);
  return {static_cast<float>(scroll.x) * factor, -(static_cast<float>(scroll.y) * factor)};
}

void stepAndDrawParticles(TParticleContainer& container, TParticleStepClock& clock, const TPoint& scroll) {
  for (int steps = clock.takeSteps(); steps > 0; --steps) container.step();
  if (!gGraphicsDevice) return;
  const TPointF offset = particleCameraOffset(container, scroll, gGraphicsDevice->getHeight());
  container.setOffset(offset.x, offset.y);
  gGraphicsDevice->drawParticles(container);
}
