#pragma once
#include "player/files/geometry.h"

class TParticleContainer;
class TParticleStepClock;

// One frame of a particle effect: the steps the clock has due, the camera
// moved with the layer, and the draw on the current device.  Screens and
// scene objects draw their effects alike.  The device maps particle space
// onto the whole window, so `corner` is the world point that the layer
// shows at the window's top-left corner: the scroll position less the
// view's origin on the screen (which a docked bag moves), and for a
// parallax object its picture's shift as well.
void stepAndDrawParticles(TParticleContainer& container, TParticleStepClock& clock, const TPoint& corner);

// The camera offset for that corner: particles at depth 0 move with the
// pictures of their layer.
TPointF particleCameraOffset(const TParticleContainer& container, const TPoint& corner, int windowHeight);
