#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "player/graphics/particle_matrix.h"
#include "player/graphics/particle_radix_sort.h"

struct TParticleSettings;

// Where the values of one particle lie in the vertex array (floats from
// the particle's first value).  Colours are 0x00RRGGBB bit patterns stored
// in the float slot; tile numbers are whole numbers stored as floats.
namespace particle_vertex {
constexpr int kX = 0;
constexpr int kY = 1;
constexpr int kZ = 2;
constexpr int kSize = 3;
constexpr int kColour = 4;
// Render kind 1.
constexpr int kTileColumn = 5;
constexpr int kTileRow = 6;
// Render kind 2: the position one step before.
constexpr int kPreviousX = 5;
constexpr int kPreviousY = 6;
constexpr int kPreviousZ = 7;
// Render kind 3: the blend byte b toward the next tile as b x 0x01010101.
constexpr int kTileBlend = 5;
constexpr int kBlendTileColumn = 6;
constexpr int kBlendTileRow = 7;
constexpr int kNextTileColumn = 8;
constexpr int kNextTileRow = 9;

inline uint32_t bitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
inline float floatOf(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
}  // namespace particle_vertex

// Render kinds (the game field "PartType").
constexpr int kParticlePoints = 0;
constexpr int kParticleQuads = 1;
constexpr int kParticleLines = 2;
constexpr int kParticleBlendedQuads = 3;

// Capacity and emission rate a system accepts from the game data.
constexpr int kMaxParticleCapacity = 100000;

// Each byte of the three colour bytes as (1 - x) b + x a, held to 0..255;
// the top byte is 0.
uint32_t mixColour(uint32_t a, uint32_t b, float x);
// 0x00BBGGRR <-> 0x00RRGGBB.
uint32_t swapColourBytes(uint32_t colour);

// One emitter and its live particles, simulated in steps of 25 ms in its
// own 3-D space.  The live particles are always the first ones of the
// vertex and state arrays; both are sized once for the capacity, so a step
// allocates nothing.
class TParticleSystem {
 public:
  static constexpr int kCurvePoints = 100;
  static constexpr int kStateFloats = 7;

  TParticleSystem();
  TParticleSystem(const TParticleSystem&) = delete;
  TParticleSystem& operator=(const TParticleSystem&) = delete;

  // Takes the emitter's description, allocates, steps once and then
  // leadTimeSeconds x 40 further steps (at most ten minutes').
  bool load(const TParticleSettings& settings, int leadTimeSeconds);
  void allocate(int capacity, int renderKind);
  bool step();
  // For each place, the float offset of a live particle's first vertex
  // value, in ascending z.
  const int* getSortedOrder() const;

  // What the devices read.
  int getLiveCount() const { return mLiveCount; }
  const float* getVertices() const { return mVertices.data(); }
  int getFloatsPerVertex() const { return mFloatsPerVertex; }
  int getRenderKind() const { return mRenderKind; }
  int getMaterialMode() const { return mMaterialMode; }
  int getTilesX() const { return mTilesX; }
  int getTilesY() const { return mTilesY; }
  float getTileAspect() const { return mTileAspect; }
  // Width / height of one texture tile, written by the device that draws.
  void setTileAspect(float aspect) const { mTileAspect = aspect; }

  // The simulation's state.
  int getCapacity() const { return mCapacity; }
  int getStateFloats() const { return kStateFloats; }
  float getAccumulator() const { return mAccumulator; }
  int getEmitterKind() const { return mEmitterKind; }
  int getForceType() const { return mForceType; }
  int getMaxTile() const { return mMaxTile; }
  // The highest tile a step uses.
  int getUsedMaxTile() const;
  int getActiveStages() const { return mActiveStages; }
  float getPerStep() const { return mPerStep; }
  const TVector3& getDirection() const { return mDirection; }
  const TMatrix3& getDirectionMatrix() const { return mDirectionMatrix; }
  const TVector3& getForceVector() const { return mForceVector; }
  const TVector3& getPoint() const { return mPoint; }
  const TVector3& getBoxMin() const { return mBoxMin; }
  const TVector3& getBoxMax() const { return mBoxMax; }
  uint32_t getMinColour() const { return mMinColour; }
  uint32_t getMaxColour() const { return mMaxColour; }
  uint32_t getStageColour(int k) const { return mStageColours[k]; }
  int getMinLife() const { return mMinLife; }
  int getMaxLife() const { return mMaxLife; }
  // Particle i's velocity, remaining and total life, start colour and size.
  TVector3 getVelocity(int i) const;
  int getRemainingLife(int i) const { return mState[static_cast<size_t>(i)].remainingLife; }
  int getTotalLife(int i) const { return mState[static_cast<size_t>(i)].totalLife; }
  uint32_t getStartColour(int i) const { return mState[static_cast<size_t>(i)].startColour; }
  float getStartSize(int i) const { return mState[static_cast<size_t>(i)].startSize; }
  const float* getVertex(int i) const { return mVertices.data() + static_cast<size_t>(i) * mFloatsPerVertex; }

  // The random draws of every system share one seed, set from the
  // millisecond clock by allocate.
  static void setRandomSeed(uint32_t seed);
  static uint32_t getRandomSeed();

 private:
  struct TState {
    float vx, vy, vz;
    int32_t remainingLife;
    int32_t totalLife;
    uint32_t startColour;
    float startSize;
  };

  void buildDirectionMatrix();
  void applyStages(float* vertex, uint32_t startColour, int t) const;
  void setBlendTiles(float* vertex, int maxTile, int t) const;
  void setTileNumbers(float* vertex, int tile, int columnSlot, int rowSlot) const;
  void emit(int maxTile);

  float mAccumulator = 0.0f;
  TVector3 mPoint{99999.9f, 0.0f, 0.0f};
  TVector3 mBoxMin;
  TVector3 mBoxMax;
  TVector3 mBoxSize;
  TVector3 mDirection{0.0f, 1.0f, 0.0f};
  float mPhiX = 0.0f;
  float mPhiY = 0.0f;
  TMatrix3 mDirectionMatrix;
  mutable TRadixSort mDepthOrder;
  int mTilesX = 1;
  int mTilesY = 1;
  int mMaxTile = -1;
  int mEmitterKind = 0;
  int mRenderKind = 0;
  int mForceType = 0;
  int mMaterialMode = 0;
  std::vector<float> mVertices;
  int mFloatsPerVertex = 5;
  std::vector<TState> mState;
  int mCapacity = 0;
  int mLiveCount = 0;
  float mPerStep = 10.0f;
  TVector3 mForcePoint;
  TVector3 mForceVector{0.0f, -1.0f, 0.0f};
  float mForceAngles[2] = {};
  float mStrength = 0.0f;
  float mForceBlend = 0.999f;
  float mMinSize = 0.03f;
  float mMaxSize = 0.3f;
  mutable float mTileAspect = 1.0f;
  float mMinVelocity = 1.0f;
  float mMaxVelocity = 1.0f;
  int mMinLife = 10000;
  int mMaxLife = 10000;
  uint32_t mMinColour = 0xFFFFFF;
  uint32_t mMaxColour = 0xFFFFFF;
  int mActiveStages = 1;
  uint32_t mStageColours[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  float mColourCurves[4][kCurvePoints] = {};
  float mSizeCurve[kCurvePoints];
  float mTileCurve[kCurvePoints] = {};
};
