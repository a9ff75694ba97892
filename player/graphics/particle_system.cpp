/*
 * Simulates one particle emitter in fixed steps and keeps the vertex values a device draws from.
 * load checks and converts the settings, has allocate size the arrays, then runs the first steps
 * itself. A step moves, ages and recolours the live particles, drops the dead, lets emit add new
 * ones and, in material mode 0, sorts by depth last. Slot i of mVertices and slot i of mState
 * describe the same particle, so both must change together. The random seed is shared by all
 * systems.
 */
#include "player/graphics/particle_system.h"

#include <algorithm>
#include <cmath>

#include "player/files/log.h"
#include "player/graphics/particle_settings.h"
#include "player/platform/clock.h"

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
constexpr int kStepsPerSecond = 40;
// The lead time is simulated while the screen loads.  Makers build up
// long-lived fog over minutes; a damaged value must not hold the loading
// for hours.
constexpr int kMaxLeadTimeSeconds = 600;
// Texture tiles across or down that a system accepts.
constexpr int kMaxTilesPerSide = 4096;
// The force of a directional force is divided by the distance; closer than
// this it stays at its value at this distance.
constexpr float kMinForceDistance = 0.1f;

// Each draw by one system moves the sequence on for the others.
uint32_t gSeed = 0;

// One draw of the generator every system shares: the raw 16 bits.
inline uint32_t drawBits() {
  gSeed = gSeed * 214013u + 2531011u;
  // Bits 10 to 25 of the new seed; the mask drops the sign copies the shift brings in.
  return static_cast<uint32_t>(static_cast<int32_t>(gSeed) >> 10) & 0xFFFFu;
}
inline float drawUnit() { return static_cast<float>(drawBits()) / 65536.0f; }

inline void setColour(float* vertex, uint32_t colour) {
  vertex[particle_vertex::kColour] = particle_vertex::floatOf(colour);
}

inline uint32_t mixChannel(uint32_t a, uint32_t b, float x, int shift) {
  // x weighs a and 1 - x weighs b: a = 255, b = 0 and x = 0.5 give 127.5, which the last cast cuts
  // to 127. NaN fails the next test and becomes 0.
  const float value =
      (1.0f - x) * static_cast<float>((b >> shift) & 0xFF) + x * static_cast<float>((a >> shift) & 0xFF);
  // Curves outside 0..1 would carry into the next byte.
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255u << shift;
  return static_cast<uint32_t>(value) << shift;
}

// A curve of any length but kCurvePoints is replaced whole by one value, so a lookup finds every
// point filled. With 0 a colour stage passes its input colour on; with 1 the start size holds.
void copyCurve(float (&curve)[TParticleSystem::kCurvePoints], const std::vector<float>& values, float otherwise) {
  if (values.size() == TParticleSystem::kCurvePoints)
    std::copy(values.begin(), values.end(), curve);
  else
    std::fill(std::begin(curve), std::end(curve), otherwise);
}

float safeAcos(float value) { return std::acos(std::clamp(value, -1.0f, 1.0f)); }
}  // namespace

uint32_t mixColour(uint32_t a, uint32_t b, float x) {
  return mixChannel(a, b, x, 0) | mixChannel(a, b, x, 8) | mixChannel(a, b, x, 16);
}

uint32_t swapColourBytes(uint32_t colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

void TParticleSystem::setRandomSeed(uint32_t seed) { gSeed = seed; }
uint32_t TParticleSystem::getRandomSeed() { return gSeed; }

TParticleSystem::TParticleSystem() { std::fill(std::begin(mSizeCurve), std::end(mSizeCurve), 1.0f); }

TVector3 TParticleSystem::getVelocity(int i) const {
  const TState& s = mState[static_cast<size_t>(i)];
  return {s.vx, s.vy, s.vz};
}

// Needs mMaterialMode set beforehand, since that decides whether the depth order is sized here.
// Calling it again drops the live particles.
void TParticleSystem::allocate(int capacity, int renderKind) {
  capacity = std::clamp(capacity, 0, kMaxParticleCapacity);
  mTileAspect = 1.0f;
  mRenderKind = renderKind;
  // Must cover the slots in particle_vertex: five common floats, then two for a tile, three for
  // the previous position or five for tile blending.
  static constexpr int kFloats[4] = {5, 7, 8, 10};
  mFloatsPerVertex = renderKind >= 0 && renderKind <= 3 ? kFloats[renderKind] : 5;
  mAccumulator = 0.0f;
  mVertices.assign(static_cast<size_t>(capacity) * static_cast<size_t>(mFloatsPerVertex), 0.0f);
  mState.assign(static_cast<size_t>(capacity), TState{});
  mCapacity = capacity;
  mLiveCount = 0;
  // The depth order is sized now, so that no step allocates.
  if (mMaterialMode == 0) mDepthOrder.prepare(mCapacity, 0, mFloatsPerVertex);
  // Overwrites a seed given earlier by setRandomSeed, for all systems; a repeatable run has to set
  // the seed after this.
  gSeed = platform::milliseconds();
}

bool TParticleSystem::load(const TParticleSettings& p, int leadTimeSeconds) {
  // An unknown material mode, render kind or force type keeps the member's present value and does
  // not fail the load.
  if (p.materialMode >= 0 && p.materialMode <= 2) mMaterialMode = p.materialMode;
  mTilesX = std::clamp(p.tilesX, 1, kMaxTilesPerSide);
  mTilesY = std::clamp(p.tilesY, 1, kMaxTilesPerSide);
  if (p.renderKind >= 0 && p.renderKind <= 3) mRenderKind = p.renderKind;

  const float rx = static_cast<float>(p.rotationX) * kDegreesToRadians;
  const float rz = static_cast<float>(p.rotationZ) * kDegreesToRadians;
  // Both angles 0 give (0, 1, 0); a rotationZ of 90 turns that to (-1, 0, 0).
  const TVector3 direction{-std::sin(rz) * std::cos(rx), std::cos(rz) * std::cos(rx), -std::sin(rx)};
  mEmitterKind = 0;
  if (p.emitterType == 0) {
    mEmitterKind = 1;
    mPoint = {p.x, p.y, 0.0f};
  } else if (p.emitterType == 1) {
    mEmitterKind = 2;
    const TVector3 a{p.x - p.emitterWidth / 2, p.y - p.emitterHeight / 2, -p.emitterDepth / 2};
    const TVector3 b{p.x + p.emitterWidth / 2, p.y + p.emitterHeight / 2, p.emitterDepth / 2};
    // A negative width, height or depth swaps the corners; ordering them keeps mBoxSize from going
    // negative.
    mBoxMin = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    mBoxMax = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    mBoxSize = {mBoxMax.x - mBoxMin.x, mBoxMax.y - mBoxMin.y, mBoxMax.z - mBoxMin.z};
  }
  if (mEmitterKind != 0) {
    mDirection = direction;
    mPhiX = static_cast<float>(p.phiX) * kDegreesToRadians;
    mPhiY = static_cast<float>(p.phiY) * kDegreesToRadians;
    buildDirectionMatrix();
  }

  allocate(p.maxParticles, mRenderKind);

  // The bound also keeps emit's cast of mAccumulator to int in range.
  mPerStep = std::isfinite(p.perTime) ? std::clamp(p.perTime, 0.0f, static_cast<float>(kMaxParticleCapacity)) : 0.0f;
  mMinSize = p.minSize;
  mMaxSize = p.maxSize;
  mMinVelocity = p.minVelocity;
  mMaxVelocity = p.maxVelocity;
  mMinLife = p.minLife;
  mMaxLife = p.maxLife;
  mMinColour = swapColourBytes(static_cast<uint32_t>(p.minColor));
  mMaxColour = swapColourBytes(static_cast<uint32_t>(p.maxColor));
  mActiveStages = std::clamp(p.activeStages, 0, 4);
  for (int k = 0; k < 4; ++k) {
    mStageColours[k] = swapColourBytes(static_cast<uint32_t>(p.blendColors[k]));
    copyCurve(mColourCurves[k], p.colorCurves[k], 0.0f);
  }

  if (p.forceType >= 0 && p.forceType <= 2) mForceType = p.forceType;
  mStrength = p.forceStrength;
  mForceAngles[0] = static_cast<float>(p.forceRotationX) * kDegreesToRadians;
  mForceAngles[1] = static_cast<float>(p.forceRotationZ) * kDegreesToRadians;
  const float fx = mForceAngles[0];
  const float fz = mForceAngles[1];
  mForceVector = {mStrength * std::sin(fz) * std::cos(fx), -mStrength * std::cos(fz) * std::cos(fx),
                  mStrength * std::sin(fx)};
  mForcePoint = {p.forceX, p.forceY, p.forceZ};
  mForceBlend = p.forceBlend;

  copyCurve(mSizeCurve, p.sizeCurve, 1.0f);
  mMaxTile = p.blendMaxTile < 0 ? -1 : p.blendMaxTile;
  copyCurve(mTileCurve, p.tilesCurve, 1.0f);

  // This already emits, so the ranges, curves and forces above have to be set first.
  step();
  if (leadTimeSeconds > kMaxLeadTimeSeconds) {
    logPrintf("Particle lead time of %d s cut to %d s\n", leadTimeSeconds, kMaxLeadTimeSeconds);
    leadTimeSeconds = kMaxLeadTimeSeconds;
  }
  const int leadSteps = leadTimeSeconds * kStepsPerSecond;
  for (int i = 0; i < leadSteps; ++i) step();
  return true;
}

// emit spreads velocities about the z axis, and this matrix carries them over to mDirection. It is
// found backwards: one turn about y and one about x bring mDirection onto z, and the transpose of
// that rotation is its inverse.
void TParticleSystem::buildDirectionMatrix() {
  const TVector3 d = mDirection;
  TMatrix3 r1;
  const float e = std::sqrt(d.z * d.z + d.x * d.x);
  // A direction along y has no x or z part, so there is no angle to find and the division would be
  // by zero.
  if (e != 0.0f) {
    float f = safeAcos(d.z / e);
    if (!(d.x > 0.0f)) f = -f;
    r1.rotateY(f);
  }
  TVector3 v = d;
  r1.transform(v);
  // Leaves x out, as the first turn has brought the direction into the plane of y and z.
  const float length = std::sqrt(v.y * v.y + v.z * v.z);
  float g = length > 0.0f ? safeAcos(v.z / length) : 0.0f;
  if (v.y > 0.0f) g = -g;
  TMatrix3 r2;
  r2.rotateX(g);
  TMatrix3 both;
  r2.multiply(both, r1);
  mDirectionMatrix = both.transposed();
}

// With 4 x 2 tiles the last is 7: a limit of -1 or 20 gives 7, a limit of 3 gives 3.
int TParticleSystem::getUsedMaxTile() const {
  const int last = mTilesX * mTilesY - 1;
  return mMaxTile < 0 || mMaxTile > last ? last : mMaxTile;
}

void TParticleSystem::applyStages(float* vertex, uint32_t startColour, int t) const {
  uint32_t colour = startColour;
  // Each stage mixes its colour into the result of the one before, so their order matters.
  for (int k = 0; k < mActiveStages; ++k) colour = mixColour(mStageColours[k], colour, mColourCurves[k][t]);
  setColour(vertex, colour);
}

void TParticleSystem::setTileNumbers(float* vertex, int tile, int columnSlot, int rowSlot) const {
  // Tiles count along the rows: with 4 across, tile 6 is column 2 of row 1.
  const int row = tile / mTilesX;
  vertex[columnSlot] = static_cast<float>(tile - row * mTilesX);
  vertex[rowSlot] = static_cast<float>(row);
}

// Example: maxTile 7 and a curve value of 0.5 give v = 3.5, so tile 3 blends toward tile 4 with
// byte 127. At tile 7 the next tile is 7 again.
void TParticleSystem::setBlendTiles(float* vertex, int maxTile, int t) const {
  const float f = static_cast<float>(maxTile);
  float v = f * mTileCurve[t];
  // Curve values outside 0..1 would name tiles the texture lacks.
  if (!(v > 0.0f)) v = 0.0f;
  if (v > f) v = f;
  const int tile = static_cast<int>(v);
  const uint32_t blend = static_cast<uint32_t>((v - static_cast<float>(tile)) * 255.0f) & 0xFF;
  vertex[particle_vertex::kTileBlend] = particle_vertex::floatOf(blend * 0x01010101u);
  setTileNumbers(vertex, tile, particle_vertex::kBlendTileColumn, particle_vertex::kBlendTileRow);
  setTileNumbers(vertex, tile < maxTile ? tile + 1 : tile, particle_vertex::kNextTileColumn,
                 particle_vertex::kNextTileRow);
}

bool TParticleSystem::step() {
  using namespace particle_vertex;
  const int maxTile = getUsedMaxTile();
  const int stride = mFloatsPerVertex;
  const float keep = mForceBlend;
  const float take = 1.0f - keep;
  // Velocity becomes keep x old + take x force, so with keep between 0 and 1 and force type 0 it
  // settles toward mForceVector.
  const TVector3 force{take * mForceVector.x, take * mForceVector.y, take * mForceVector.z};
  int i = 0;
  // i advances only past survivors, because a removal puts another particle into slot i.
  while (i < mLiveCount) {
    float* p = mVertices.data() + static_cast<size_t>(i) * stride;
    TState& s = mState[static_cast<size_t>(i)];
    if (mRenderKind == kParticleLines) {
      // Has to come before the move, or both ends of the line would coincide.
      p[kPreviousX] = p[kX];
      p[kPreviousY] = p[kY];
      p[kPreviousZ] = p[kZ];
    }
    p[kX] += s.vx;
    p[kY] += s.vy;
    p[kZ] += s.vz;
    if (mForceType == 0) {
      s.vx = keep * s.vx + force.x;
      s.vy = keep * s.vy + force.y;
      s.vz = keep * s.vz + force.z;
    } else {
      const float rx = p[kX] - mForcePoint.x;
      const float ry = p[kY] - mForcePoint.y;
      const float rz = p[kZ] - mForcePoint.z;
      const float length = std::max(std::sqrt(rx * rx + ry * ry + rz * rz), kMinForceDistance);
      if (mForceType == 1) {
        // mForceVector gives the direction, and the strength falls with distance: half at 2, ten
        // times at the 0.1 limit.
        const float scale = 1.0f / length;
        s.vx = keep * s.vx + force.x * scale;
        s.vy = keep * s.vy + force.y * scale;
        s.vz = keep * s.vz + force.z * scale;
      } else {
        // r is not normalised, so beyond the limit the push is strength / distance, away from the
        // force point when take x mStrength is positive.
        const float scale = take * mStrength / (length * length);
        s.vx = keep * s.vx + rx * scale;
        s.vy = keep * s.vy + ry * scale;
        s.vz = keep * s.vz + rz * scale;
      }
    }
    --s.remainingLife;
    // A life of no steps has no place on the curves: such a particle goes at
    // its first step.
    if (s.remainingLife <= 0 || s.totalLife <= 0) {
      --mLiveCount;
      if (i < mLiveCount) {
        // The last live particle fills the gap in both arrays. It has not been moved in this step
        // yet, so the loop visits slot i again.
        std::copy_n(mVertices.data() + static_cast<size_t>(mLiveCount) * stride, stride, p);
        s = mState[static_cast<size_t>(mLiveCount)];
      }
      continue;
    }
    // Elapsed life scaled to a curve point: with a life of 60 the first step gives 99 / 60 = 1,
    // the last 59 x 99 / 60 = 97. The 64-bit product cannot overflow for long lives.
    const int t =
        static_cast<int>(int64_t{s.totalLife - s.remainingLife} * (kCurvePoints - 1) / int64_t{s.totalLife});
    // Starts from the birth colour, not the present one, so mixing does not build up from step to
    // step.
    applyStages(p, s.startColour, t);
    p[kSize] = mSizeCurve[t] * s.startSize;
    if (mRenderKind == kParticleBlendedQuads) setBlendTiles(p, maxTile, t);
    ++i;
  }
  // Runs after the loop, so new particles are neither moved nor aged in their first step and can
  // take slots just freed.
  emit(maxTile);
  if (mMaterialMode == 0) {
    mDepthOrder.prepare(mCapacity, mLiveCount, mFloatsPerVertex);
    mDepthOrder.sort(mVertices.data() + kZ, mLiveCount);
  }
  return true;
}

void TParticleSystem::emit(int maxTile) {
  using namespace particle_vertex;
  mAccumulator += mPerStep;
  const int n = static_cast<int>(mAccumulator);
  // The fraction carries over: at 0.4 per step the third step reaches 1.2, emits one and keeps
  // 0.2. Particles that find no free slot are lost, not postponed.
  mAccumulator -= static_cast<float>(n);
  for (int k = 0; k < n && mLiveCount < mCapacity; ++k) {
    float* p = mVertices.data() + static_cast<size_t>(mLiveCount) * mFloatsPerVertex;
    TState& s = mState[static_cast<size_t>(mLiveCount)];
    // mPhiX is the full spread: 22 degrees give -11 up to just under 11. The order of the draws
    // from here on decides what a given seed produces.
    const float a1 = drawUnit() * mPhiX - mPhiX / 2;
    const float a2 = drawUnit() * mPhiY - mPhiY / 2;
    const float u3 = drawUnit();
    const float speed = mMinVelocity + (mMaxVelocity - mMinVelocity) * drawUnit();
    TVector3 velocity{speed * -std::sin(a2) * std::cos(a1), speed * std::sin(a1), speed * std::cos(a2) * std::cos(a1)};
    mDirectionMatrix.transform(velocity);
    if (mEmitterKind == 1) {
      p[kX] = mPoint.x;
      p[kY] = mPoint.y;
      p[kZ] = mPoint.z;
    } else if (mEmitterKind == 2) {
      p[kZ] = mBoxMin.z + mBoxSize.z * drawUnit();
      p[kY] = mBoxMin.y + mBoxSize.y * drawUnit();
      p[kX] = mBoxMin.x + mBoxSize.x * drawUnit();
    } else {
      p[kX] = p[kY] = p[kZ] = 0.0f;
    }
    s.startSize = mMinSize + (mMaxSize - mMinSize) * drawUnit();
    p[kSize] = s.startSize * mSizeCurve[0];
    // One draw serves all three channels, so colours lie between the two ends; u3 = 0 gives
    // mMaxColour.
    s.startColour = mixColour(mMinColour, mMaxColour, u3);
    applyStages(p, s.startColour, 0);
    if (mRenderKind == kParticleQuads) {
      // Scales 16 random bits to 0..maxTile: with maxTile 7 the highest draw gives 65535 x 8 /
      // 65536, cut to 7.
      const int tile = static_cast<int>((int64_t{drawBits()} * (maxTile + 1)) >> 16);
      setTileNumbers(p, tile, kTileColumn, kTileRow);
    } else if (mRenderKind == kParticleLines) {
      p[kPreviousX] = p[kX];
      p[kPreviousY] = p[kY];
      p[kPreviousZ] = p[kZ];
    } else if (mRenderKind == kParticleBlendedQuads) {
      setBlendTiles(p, maxTile, 0);
    }
    s.vx = velocity.x;
    s.vy = velocity.y;
    s.vz = velocity.z;
    const int64_t range = int64_t{mMaxLife} - mMinLife;
    // The draw stays below 1, so lives of 60 to 120 come out as 60 to 119.
    const int64_t life = mMinLife + ((int64_t{drawBits()} * range) >> 16);
    s.totalLife = s.remainingLife = static_cast<int32_t>(std::clamp<int64_t>(life, INT32_MIN, INT32_MAX));
    ++mLiveCount;
  }
}

const int* TParticleSystem::getSortedOrder() const {
  // After a step in material mode 0 the order already fits, so prepare resets nothing and the sort
  // is skipped.
  if (mDepthOrder.prepare(mCapacity, mLiveCount, mFloatsPerVertex))
    mDepthOrder.sort(mVertices.data() + particle_vertex::kZ, mLiveCount);
  return mDepthOrder.getOrder();
}
