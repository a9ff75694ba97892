#pragma once
#include "player/graphics/particle_container.h"
#include "player/scene/object_element.h"
#include "player/scene/particle_step_clock.h"

// An object placed on a screen: drawn in depth order, hit by its border
// polygon, maybe scrolled with a parallax factor, maybe with particles of
// its own.
class TSceneObject : public TObjectElement {
 public:
  TSceneObject(const TDataHandle& object, TGameController* game);
  ~TSceneObject() override;

  bool hitTestForCommand(const TPoint& world, const TUseMode& useMode) override;
  bool isWalkable() const override;
  void turnPersonTowards(TPerson* person) override;
  void setActive(bool active) override;
  void draw() override;

  bool hasParallax() const { return mParallax; }
  bool hasParticles() const { return mHasParticles; }
  const TParticleStepClock& getParticleClock() const { return mParticleClock; }
  const TParticleContainer& getParticles() const { return mParticles; }

 private:
  // How far the parallax moves the picture from where the scene's scroll
  // alone puts it, in world pixels.
  TPoint parallaxShift() const;

  TParticleContainer mParticles;
  TParticleStepClock mParticleClock;
  TGameController* mGame = nullptr;
  bool mParallax = false;
  int mScrollOffsetX = 0;
  int mScrollOffsetY = 0;
  bool mHasParticles = false;
};
