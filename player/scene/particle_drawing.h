#pragma once
#include "player/files/geometry.h"

class TParticleContainer;
class TParticleStepClock;

// One frame of a particle effect: the steps the clock has due, the camera
// moved with the scene's scroll position, and the draw on the current
// device.  Screens and scene objects draw their effects alike.
void stepAndDrawParticles(TParticleContainer& container, TParticleStepClock& clock, const TPoint& scroll);

// The camera offset of a scroll position: particles at depth 0 move with
// the scene.
TPointF particleCameraOffset(const TParticleContainer& container, const TPoint& scroll, int windowHeight);
