#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One emitter as the game data describes it (the Particle record), before
// the system checks and converts it.  Colours are as stored: red in the
// lowest byte (0x00BBGGRR); angles in degrees.
struct TParticleSettings {
  std::string texture;
  int materialMode = 2;
  int tilesX = 1;
  int tilesY = 1;
  int renderKind = 1;
  float x = 0.0f;
  float y = 0.0f;
  int emitterType = 0;
  float emitterWidth = 1.0f;
  float emitterHeight = 1.0f;
  float emitterDepth = 0.0f;
  int maxParticles = 250;
  float perTime = 1.0f;
  int phiX = 22;
  int phiY = 22;
  float minSize = 0.03f;
  float maxSize = 0.3f;
  float minVelocity = 0.01f;
  float maxVelocity = 0.02f;
  int minLife = 60;
  int maxLife = 60;
  int minColor = 0x7F7F7F;
  int maxColor = 0xFFFFFF;
  int rotationX = 0;
  int rotationZ = 0;
  int activeStages = 1;
  int blendColors[4] = {};
  std::vector<float> colorCurves[4];
  int forceType = 0;
  float forceStrength = 0.0f;
  int forceRotationX = 0;
  int forceRotationZ = 0;
  float forceX = 0.0f;
  float forceY = 0.0f;
  float forceZ = 0.0f;
  float forceBlend = 0.999f;
  std::vector<float> sizeCurve;
  int blendMaxTile = -1;
  std::vector<float> tilesCurve;
};
