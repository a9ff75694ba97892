#pragma once
#include <memory>
#include <vector>

#include "player/graphics/particle_system.h"
#include "player/graphics/sprite.h"

// The particle effect of a screen or a scene object: its systems, one
// texture per system at the same index, and the camera the device places
// them with.
class TParticleContainer {
 public:
  TParticleContainer() = default;
  TParticleContainer(const TParticleContainer&) = delete;
  TParticleContainer& operator=(const TParticleContainer&) = delete;

  // Steps every system in order; false at the first whose step is false.
  bool step();
  void clear();
  // Takes a loaded system and its texture.
  void append(std::unique_ptr<TParticleSystem> system, std::unique_ptr<TSprite> texture);

  const std::vector<std::unique_ptr<TParticleSystem>>& getSystems() const { return mSystems; }
  const std::vector<std::unique_ptr<TSprite>>& getTextures() const { return mTextures; }
  // The texture sprite of system i (loaded on first use).
  TSprite* getTexture(size_t i) const { return mTextures[i].get(); }
  float getOffsetX() const { return mOffsetX; }
  float getOffsetY() const { return mOffsetY; }
  void setOffset(float x, float y) {
    mOffsetX = x;
    mOffsetY = y;
  }
  float getCameraZ() const { return mCameraZ; }
  float getZoom() const { return mZoom; }
  void setCamera(float cameraZ, float zoom) {
    mCameraZ = cameraZ;
    mZoom = zoom;
  }

 private:
  std::vector<std::unique_ptr<TParticleSystem>> mSystems;
  std::vector<std::unique_ptr<TSprite>> mTextures;
  float mOffsetX = 0.0f;
  float mOffsetY = 0.0f;
  float mCameraZ = -3.0f;
  float mZoom = 2.0f / 3.0f;
};
