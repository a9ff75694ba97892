// Particle systems: emission, lifetime, colour stages, tiles, direction,
// forces and lead time, against the generator with a known seed.
#include "player/graphics/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "player/graphics/particle_container.h"
#include "player/graphics/particle_settings.h"
#include "player/platform/clock.h"
#include "tests/support/log_capture.h"

namespace {

using namespace particle_vertex;

// Every expected value below is computed from this one number, so the replayed draws and the
// system's own draws must both start here.
constexpr uint32_t kSeed = 0x1234ABCDu;
constexpr float kPi = 3.14159265f;
// The clock source is a plain function pointer that can't capture anything, so the value it
// returns has to live at file scope.
uint32_t gClockValue = kSeed;
uint32_t fixedClock() { return gClockValue; }

// The generator the systems share, replayed from the same seed.
struct Draws {
  // Holds the whole generator state. After the same number of draws it must equal
  // TParticleSystem::getRandomSeed(), which is how a test notices one draw too many or too few.
  uint32_t seed;
  // Advances the seed modulo 2^32 and returns its bits 10 to 25. The signed shift copies the sign
  // bit into the top, but the mask removes those copies. From a seed of 0 the next seed is 2531011
  // and the result is 2471.
  uint32_t bits() {
    seed = seed * 214013u + 2531011u;
    return static_cast<uint32_t>(static_cast<int32_t>(seed) >> 10) & 0xFFFFu;
  }
  // The result is at least 0 and below 1, because the largest draw is 65535 and the divisor 65536.
  float unit() { return static_cast<float>(bits()) / 65536.0f; }
};

// A system loaded with the clock (and so the seed) at kSeed.
void load(TParticleSystem& system, const TParticleSettings& settings, int leadTime = 0) {
  // Set again on each call, so that systems loaded one after another in a loop all start from the
  // same seed.
  gClockValue = kSeed;
  platform::setClockSource(fixedClock);
  system.load(settings, leadTime);
  // The fixed clock covers load() alone. Later steps continue from the seed that load() left,
  // which is shared by all systems.
  platform::setClockSource(nullptr);
}

// Settings whose one particle starts at (x, y) and flies at `speed` along
// the emission direction.
TParticleSettings straightFlight(float speed) {
  // Equal minimum and maximum values cancel the random draws, and zero cone angles put the flight
  // exactly on the emission axis. With a capacity of one, the particle stays at index 0, and its
  // life of 1000 outlasts the few steps a test runs.
  TParticleSettings p;
  p.phiX = p.phiY = 0;
  p.minVelocity = p.maxVelocity = speed;
  p.maxParticles = 1;
  p.minLife = p.maxLife = 1000;
  return p;
}

// TMatrix3::transform works in place, so the vector is taken by value and the caller's copy stays
// as it was.
TVector3 transformed(const TMatrix3& m, TVector3 v) {
  m.transform(v);
  return v;
}

// Compares each axis by itself. A tolerance of 0 is allowed and then demands equal values.
void expectNear(const TVector3& got, const TVector3& want, float tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// The colour is a bit pattern kept in a float slot. It is compared as an integer because some
// patterns would read as NaN, which never equals itself.
uint32_t colourOf(const TParticleSystem& system, int i) { return bitsOf(system.getVertex(i)[kColour]); }

// Replays the generator beside the system and derives each property from the next draw. One draw
// added, dropped or swapped shifts all the later ones, so the order of the lines that use d is the
// order being tested.
TEST(ParticleEmission, DrawsFollowTheOrderOfEachEmitterAndRenderKind) {
  struct Case {
    const char* what;
    int emitterType;
    int renderKind;
  };
  const Case cases[] = {
      {"point emitter, tiled quads", 0, kParticleQuads},
      {"box emitter, points", 1, kParticlePoints},
      {"point emitter, lines", 0, kParticleLines},
      {"box emitter, blended quads", 1, kParticleBlendedQuads},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TParticleSettings p;
    p.emitterType = c.emitterType;
    p.renderKind = c.renderKind;
    p.x = 0.5f;
    p.y = -0.25f;
    p.emitterWidth = 2.0f;
    p.emitterHeight = 1.0f;
    p.emitterDepth = -0.5f;  // corners sorted per axis
    p.phiX = 40;
    p.phiY = 30;
    p.rotationX = 30;
    p.rotationZ = 20;
    p.minVelocity = 0.1f;
    p.maxVelocity = 0.3f;
    p.minSize = 0.05f;
    p.maxSize = 0.25f;
    p.minColor = 0x000000FF;  // red, stored red-lowest
    p.maxColor = 0x00FF0000;  // blue
    p.minLife = 10;
    p.maxLife = 50;
    p.tilesX = p.tilesY = 2;
    TParticleSystem system;
    load(system, p);
    // load() already runs one step, and that step emitted this particle.
    ASSERT_EQ(system.getLiveCount(), 1);

    Draws d{kSeed};
    const float phiX = 40 * 0.017453292f;
    const float phiY = 30 * 0.017453292f;
    // The draw is centred on the axis: a phiX of 40 degrees gives angles from -20 up to just below
    // 20.
    const float a1 = d.unit() * phiX - phiX / 2;
    const float a2 = d.unit() * phiY - phiY / 2;
    // The colour draw comes before the speed draw, though its value is needed only further down.
    const float u3 = d.unit();
    const float speed = 0.1f + 0.2f * d.unit();
    TVector3 position{0.5f, -0.25f, 0.0f};
    // A point emitter makes none of these three draws. The box draws z first, then y, then x, and
    // is centred on the emitter: a width of 2 around x 0.5 reaches from -0.5 to 1.5. The negative
    // depth of -0.5 still gives a range from -0.25 to 0.25.
    if (c.emitterType == 1) {
      position.z = -0.25f + 0.5f * d.unit();
      position.y = -0.75f + 1.0f * d.unit();
      position.x = -0.5f + 2.0f * d.unit();
    }
    const float size = 0.05f + 0.2f * d.unit();
    int tile = 0;
    // Scales a 16-bit draw to the four tiles in integers: 49152 x 4 >> 16 is tile 3. The other
    // render kinds skip this draw, so their life comes from the draw that quads use for the tile.
    if (c.renderKind == kParticleQuads) tile = static_cast<int>((int64_t{d.bits()} * 4) >> 16);
    // The upper limit is never reached: the largest draw gives 65535 x 40 >> 16 = 39, so lives run
    // from 10 to 49.
    const int life = 10 + static_cast<int>((int64_t{d.bits()} * 40) >> 16);

    // The cone opens around +z, where both angles at 0 give (0, 0, speed). The direction matrix
    // then turns it onto the emission axis.
    const TVector3 cone{speed * -std::sin(a2) * std::cos(a1), speed * std::sin(a1), speed * std::cos(a2) * std::cos(a1)};
    expectNear(system.getVelocity(0), transformed(system.getDirectionMatrix(), cone), 1e-6f);
    const float* v = system.getVertex(0);
    expectNear({v[kX], v[kY], v[kZ]}, position, 1e-6f);
    EXPECT_FLOAT_EQ(system.getStartSize(0), size);
    EXPECT_FLOAT_EQ(v[kSize], size);
    // mixColour weighs its first argument by the factor, so a draw of 0 gives the maximum colour,
    // blue, and draws near 1 approach the minimum colour, red. Both are written here with their
    // bytes already swapped.
    EXPECT_EQ(system.getStartColour(0), mixColour(0xFF0000, 0x0000FF, u3));
    // The default stage mixes nothing in (curve 0).
    EXPECT_EQ(colourOf(system, 0), system.getStartColour(0));
    EXPECT_EQ(system.getTotalLife(0), life);
    EXPECT_EQ(system.getRemainingLife(0), life);
    if (c.renderKind == kParticleQuads) {
      EXPECT_EQ(v[kTileColumn], static_cast<float>(tile % 2));
      EXPECT_EQ(v[kTileRow], static_cast<float>(tile / 2));
    }
    // A new line has no length yet: its previous point is exactly the point of emission, hence the
    // tolerance of 0.
    if (c.renderKind == kParticleLines) expectNear({v[kPreviousX], v[kPreviousY], v[kPreviousZ]}, position, 0.0f);
    // The seed carries on from the last draw.
    EXPECT_EQ(TParticleSystem::getRandomSeed(), d.seed);
  }
}

// Each step adds the rate to an accumulator, emits its whole part and keeps the fraction: three
// steps of 0.4 make 1.2, so one particle is emitted and 0.2 carried. Particles beyond the capacity
// are dropped and not owed: two steps of 2 with room for 3 carry nothing.
TEST(ParticleEmission, TheAccumulatorCarriesFractionsAndTheCapacityDropsTheRest) {
  struct Case {
    float perTime;
    int capacity;
    int steps;
    int live;
    float carried;
  };
  const Case cases[] = {
      {0.4f, 250, 1, 0, 0.4f}, {0.4f, 250, 2, 0, 0.8f},  {0.4f, 250, 3, 1, 0.2f}, {2.5f, 250, 2, 5, 0.0f},
      {2.5f, 250, 3, 7, 0.5f}, {2.0f, 3, 2, 3, 0.0f},    {0.0f, 250, 5, 0, 0.0f},
      // Rates from the data that no capacity could take are held.
      {-3.0f, 250, 4, 0, 0.0f}, {1e30f, 5, 1, 5, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.perTime << " per step, " << c.steps << " steps");
    TParticleSettings p;
    p.perTime = c.perTime;
    p.maxParticles = c.capacity;
    // Nothing may die during the test, or the live count would no longer equal the number emitted.
    p.minLife = p.maxLife = 1000;
    TParticleSystem system;
    load(system, p);
    // Starts at 1 because load() has already run the first step.
    for (int i = 1; i < c.steps; ++i) system.step();
    EXPECT_EQ(system.getLiveCount(), c.live);
    EXPECT_NEAR(system.getAccumulator(), c.carried, 1e-5f);
  }
}

TEST(ParticleLife, AParticleKeepsItsStartValuesAndDiesOnItsLastStep) {
  TParticleSettings p;
  p.maxParticles = 1;
  p.minLife = p.maxLife = 60;
  TParticleSystem system;
  load(system, p);
  const uint32_t colour = system.getStartColour(0);
  const float size = system.getStartSize(0);
  // This pointer is read again after every step, so it relies on the vertex storage staying where
  // it is while the system runs.
  const float* v = system.getVertex(0);
  for (int step = 1; step < 60; ++step) {
    system.step();
    ASSERT_EQ(system.getRemainingLife(0), 60 - step);
    EXPECT_EQ(colourOf(system, 0), colour);
    EXPECT_EQ(v[kSize], size);
  }
  // On its 60th step it goes; the same step emits its successor.
  system.step();
  // With a capacity of one, the successor can only fit if the dead particle is removed before the
  // step emits.
  EXPECT_EQ(system.getLiveCount(), 1);
  EXPECT_EQ(system.getRemainingLife(0), 60);
  // The new size comes from a fresh draw, which shows that this is another particle and not the
  // old one with its life reset.
  EXPECT_NE(system.getStartSize(0), size);
}

TEST(ParticleLife, LivesOfNoStepsGoAtOnceAndWideRangesDoNotOverflow) {
  struct Case {
    const char* what;
    int minLife;
    int maxLife;
  };
  const Case cases[] = {
      {"no life", 0, 0},
      {"minimum above maximum", 5, -20},
      {"the widest range", 0, 2000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TParticleSettings p;
    p.minLife = c.minLife;
    p.maxLife = c.maxLife;
    p.maxParticles = 10;
    TParticleSystem system;
    load(system, p);
    ASSERT_EQ(system.getLiveCount(), 1);
    // Cone, colour, speed, size and tile come first.
    Draws d{kSeed};
    // Six draws, since the cone takes two of them.
    for (int i = 0; i < 6; ++i) d.bits();
    // The product needs 64 bits: 65535 x 2000000000 is far beyond 32. A maximum below the minimum
    // gives a negative span, and the shift rounds down: a draw of 32768 with limits 5 and -20
    // gives 5 - 13 = -8.
    const int64_t expected = c.minLife + ((int64_t{d.bits()} * (int64_t{c.maxLife} - c.minLife)) >> 16);
    EXPECT_EQ(system.getTotalLife(0), expected);
    system.step();
    if (expected <= 0) {
      // The old particle is gone; only the new one lives.
      EXPECT_EQ(system.getLiveCount(), 1);
      // Total and remaining life are equal only for a particle that has not been stepped, so the
      // one at index 0 must be the new one.
      EXPECT_EQ(system.getTotalLife(0), system.getRemainingLife(0));
    } else {
      EXPECT_EQ(system.getLiveCount(), 2);
      EXPECT_EQ(system.getRemainingLife(0), expected - 1);
      EXPECT_GE(system.getVertex(0)[kSize], 0.0f);
    }
  }
}

// Removing a dead particle can move a live one into its place. Speed is constant and the flight is
// along +y, so y must be 0.01 times the age; a step missed or taken twice is off by 0.01, far
// above the tolerance.
TEST(ParticleLife, EveryParticleIsSteppedOnceEvenWhenMovedIntoADeadOnesPlace) {
  TParticleSettings p = straightFlight(0.01f);
  p.maxParticles = 200;
  p.perTime = 3.0f;
  // Mixed short lives make particles die in the middle of the list and not just at its end.
  p.minLife = 1;
  p.maxLife = 9;
  p.forceBlend = 1.0f;  // constant velocity
  TParticleSystem system;
  load(system, p);
  for (int step = 0; step < 40; ++step) {
    system.step();
    for (int i = 0; i < system.getLiveCount(); ++i) {
      const int age = system.getTotalLife(i) - system.getRemainingLife(i);
      // A particle whose life has run out must be gone by the end of the step, never left in the
      // list with 0.
      ASSERT_GE(system.getRemainingLife(i), 1);
      EXPECT_NEAR(system.getVertex(i)[kY], 0.01f * static_cast<float>(age), 1e-5f) << "particle " << i;
    }
  }
}

TEST(ParticleColour, StagesMixInOrderAlongTheirCurvesAndStayInRange) {
  TParticleSettings p;
  p.minColor = p.maxColor = 0x00204080;  // stored red-lowest: r 0x80, g 0x40, b 0x20
  p.maxParticles = 1;
  p.minLife = p.maxLife = 100;
  p.activeStages = 2;
  p.blendColors[0] = 0x000000FF;  // red
  p.blendColors[1] = 0x00FF0000;  // blue
  p.blendColors[2] = 0x0000FF00;  // not active
  for (int k = 0; k < 3; ++k) p.colorCurves[k].assign(100, 0.0f);
  // The first curve is a ramp, so the colour reveals which entry was read. The second switches on
  // at entry 50, which marks the moment the second stage joins in.
  for (int t = 0; t < 100; ++t) {
    p.colorCurves[0][t] = static_cast<float>(t) / 99.0f;
    p.colorCurves[1][t] = t >= 50 ? 0.5f : 0.0f;
  }
  // At full strength this stage would turn the particle wholly green, so any use of an inactive
  // stage shows at once.
  p.colorCurves[2].assign(100, 1.0f);
  TParticleSystem system;
  load(system, p);
  const uint32_t start = 0x804020;
  EXPECT_EQ(system.getStartColour(0), start);
  for (int step = 1; step <= 80; ++step) {
    system.step();
    // Age is scaled to the 100 curve entries with integer division, 99 being the last index. Step
    // 50 reads entry 49 and step 51 reads entry 50, so the second stage first shows on step 51.
    const int t = step * 99 / 100;
    // The stages nest: the first mixes red into the start colour, and the second mixes blue into
    // that result. Swapping them would give other colours.
    const uint32_t expected =
        mixColour(0x0000FF, mixColour(0xFF0000, start, static_cast<float>(t) / 99.0f), t >= 50 ? 0.5f : 0.0f);
    ASSERT_EQ(colourOf(system, 0), expected) << "step " << step;
  }

  // Curves beyond 0..1 saturate each byte instead of carrying into the next.
  EXPECT_EQ(mixColour(0xFF80FF, 0x000000, 1.5f), 0xFFC0FFu);
  // A factor of -1 gives the second colour a weight of 2: 0x10 doubles to 0x20, and 0xFF stays at
  // 0xFF.
  EXPECT_EQ(mixColour(0x000000, 0x10FF10, -1.0f), 0x20FF20u);
  // Halves are cut off, not rounded: 127.5 becomes 0x7F.
  EXPECT_EQ(mixColour(0xFF0000, 0x00FF00, 0.5f), 0x7F7F00u);
  // The top byte is dropped, and the other three are reversed.
  EXPECT_EQ(swapColourBytes(0xAA123456u), 0x563412u);
}

TEST(ParticleColour, StageCountsAndCurveListsFromTheDataAreChecked) {
  struct Case {
    const char* what;
    int activeStages;
    size_t curveLength;
    uint32_t colour;
  };
  const Case cases[] = {
      {"four stages of 100 values", 4, 100, 0x00FF00},
      {"more stages than there are", 9, 100, 0x00FF00},
      {"negative stage count", -2, 100, 0x808080},
      {"curves of 99 values count as zeros", 4, 99, 0x808080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TParticleSettings p;
    p.minColor = p.maxColor = 0x808080;
    p.activeStages = c.activeStages;
    for (int k = 0; k < 4; ++k) {
      // With curves of 1.0 each stage replaces the colour completely, so green appears only if the
      // fourth stage ran last. Green and the grey start colour read the same with red and blue
      // swapped, so the expected values need no conversion.
      p.blendColors[k] = k == 3 ? 0x00FF00 : 0xFF0000;
      p.colorCurves[k].assign(c.curveLength, 1.0f);
    }
    TParticleSystem system;
    load(system, p);
    EXPECT_EQ(colourOf(system, 0), c.colour);
    EXPECT_GE(system.getActiveStages(), 0);
    EXPECT_LE(system.getActiveStages(), 4);
  }
}

TEST(ParticleTiles, TileCountsAndTheHighestTileAreHeldToTheTexture) {
  struct Case {
    int tilesX, tilesY, maxTile;
    // The values in use after clamping. Tile counts below 1 become 1, and a highest tile that is
    // negative or past the end becomes the last tile: 2 x 2 with a maximum of 10 uses tile 3.
    int tilesXUsed, tilesYUsed, maxTileUsed;
  };
  const Case cases[] = {
      {2, 2, 10, 2, 2, 3}, {2, 2, -1, 2, 2, 3}, {4, 2, 5, 4, 2, 5},
      {0, -3, -1, 1, 1, 0}, {3, 1, -7, 3, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tilesX << " x " << c.tilesY << " max " << c.maxTile);
    TParticleSettings p;
    p.tilesX = c.tilesX;
    p.tilesY = c.tilesY;
    p.blendMaxTile = c.maxTile;
    p.maxParticles = 400;
    // Five steps, counting the one in load(), emit up to 250 particles, enough draws for the
    // highest tile to turn up.
    p.perTime = 50.0f;
    TParticleSystem system;
    load(system, p);
    EXPECT_EQ(system.getTilesX(), c.tilesXUsed);
    EXPECT_EQ(system.getTilesY(), c.tilesYUsed);
    EXPECT_EQ(system.getUsedMaxTile(), c.maxTileUsed);
    EXPECT_GE(system.getMaxTile(), -1);
    // Random tiles of quads stay within the highest tile.
    for (int step = 0; step < 4; ++step) system.step();
    int highest = 0;
    for (int i = 0; i < system.getLiveCount(); ++i) {
      const float* v = system.getVertex(i);
      ASSERT_LT(v[kTileColumn], static_cast<float>(c.tilesXUsed));
      // Rebuilds the tile number from its column and row, the reverse of how it was split: row 1,
      // column 1 of four columns is tile 5.
      highest = std::max(highest, static_cast<int>(v[kTileRow] * c.tilesXUsed + v[kTileColumn]));
    }
    // Equality checks both sides: no tile above the limit, and the limit itself can be drawn.
    EXPECT_EQ(highest, c.maxTileUsed);
  }
}

TEST(ParticleTiles, BlendedQuadsFollowTheTileCurveToTheNextTile) {
  struct Case {
    float curve;
    // The weight of the next tile from 0 to 255. The curve value times the last tile gives the
    // position: 0.25 x 7 = 1.75 is tile 1, next tile 2, and 0.75 x 255 cut to 191. The last tile
    // has no successor, so it names itself as the next with a weight of 0.
    uint32_t blend;
    int column, row, nextColumn, nextRow;
  };
  // Four tiles across, two down: tile 7 is the last.
  const Case cases[] = {
      {0.0f, 0, 0, 0, 1, 0},           {0.5f, 127, 3, 0, 0, 1}, {1.0f, 0, 3, 1, 3, 1},
      {0.25f, 191, 1, 0, 2, 0},        // 1.75
      {2.0f, 0, 3, 1, 3, 1},           // beyond the curve's range: the last tile
      {-1.0f, 0, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curve);
    TParticleSettings p;
    p.renderKind = kParticleBlendedQuads;
    p.tilesX = 4;
    p.tilesY = 2;
    // A flat curve gives the same tile at any age, so the number of steps does not matter.
    p.tilesCurve.assign(100, c.curve);
    TParticleSystem system;
    load(system, p);
    system.step();
    const float* v = system.getVertex(0);
    // The weight is repeated in all four bytes: 127 is stored as 0x7F7F7F7F.
    EXPECT_EQ(bitsOf(v[kTileBlend]), c.blend * 0x01010101u);
    EXPECT_EQ(v[kBlendTileColumn], static_cast<float>(c.column));
    EXPECT_EQ(v[kBlendTileRow], static_cast<float>(c.row));
    EXPECT_EQ(v[kNextTileColumn], static_cast<float>(c.nextColumn));
    EXPECT_EQ(v[kNextTileRow], static_cast<float>(c.nextRow));
  }
  // A tile curve of another length counts as 1.0 throughout: the last tile.
  TParticleSettings p;
  p.renderKind = kParticleBlendedQuads;
  p.tilesX = 4;
  p.tilesY = 2;
  p.tilesCurve.assign(12, 0.0f);
  TParticleSystem system;
  load(system, p);
  EXPECT_EQ(system.getVertex(0)[kBlendTileRow], 1.0f);
  EXPECT_EQ(system.getVertex(0)[kBlendTileColumn], 3.0f);
}

// Without rotation particles fly along +y. The direction is (-sin z cos x, cos z cos x, -sin x),
// so at a rotationX of 90 the turn about z no longer changes anything, as the case 90, 90 shows.
TEST(ParticleDirection, TheMatrixTurnsTheZAxisOntoTheEmissionDirection) {
  struct Case {
    int rotationX, rotationZ;
    TVector3 direction;
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {0, 0, {0, 1, 0}},     {90, 0, {0, 0, -1}},  {0, 90, {-1, 0, 0}},   {-90, 0, {0, 0, 1}},
      {0, -90, {1, 0, 0}},   {0, 180, {0, -1, 0}}, {45, 0, {0, h, -h}},   {0, 45, {-h, h, 0}},
      {180, 0, {0, -1, 0}},  {90, 90, {0, 0, -1}},  {30, 200, {0.296198f, -0.813798f, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotationX << ", " << c.rotationZ);
    TParticleSettings p;
    p.rotationX = c.rotationX;
    p.rotationZ = c.rotationZ;
    TParticleSystem system;
    load(system, p);
    expectNear(system.getDirection(), c.direction, 1e-5f);
    const TMatrix3& m = system.getDirectionMatrix();
    // Directions along the z axis, either way, leave no unique axis to turn about, which is where
    // a normalisation could divide by zero and yield NaN.
    for (float value : m.m) ASSERT_TRUE(std::isfinite(value));
    expectNear(transformed(m, {0, 0, 1}), c.direction, 1e-5f);
    // A rotation: the cone keeps its opening.
    TVector3 x = transformed(m, {1, 0, 0});
    // The turned x axis must keep its length of 1 and stay at a right angle to the direction, or
    // the cone would be stretched or skewed.
    EXPECT_NEAR(x.x * x.x + x.y * x.y + x.z * x.z, 1.0f, 1e-5f);
    EXPECT_NEAR(x.x * c.direction.x + x.y * c.direction.y + x.z * c.direction.z, 0.0f, 1e-5f);
  }
}

TEST(ParticleDirection, EmittedVelocitiesStayInsideTheCone) {
  TParticleSettings p;
  p.phiX = 20;
  p.phiY = 20;
  p.rotationX = 60;
  p.rotationZ = -30;
  p.perTime = 100.0f;
  p.maxParticles = 1000;
  TParticleSystem system;
  load(system, p);
  const TVector3 d = system.getDirection();
  // The two half angles of 10 degrees combine at the corners of the cone to about 14.1 degrees, so
  // the bound uses the diagonal. The small margin absorbs float error.
  const float opening = std::cos(std::sqrt(2.0f) * 10.0f * kPi / 180.0f) - 1e-4f;
  for (int i = 0; i < system.getLiveCount(); ++i) {
    const TVector3 v = system.getVelocity(i);
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The dot product divided by the speed is the cosine of the angle to the axis; a larger cosine
    // means closer to it.
    EXPECT_GE((v.x * d.x + v.y * d.y + v.z * d.z) / speed, opening) << "particle " << i;
  }
}

// A radial force: along the way from the force point, by the square of the
// distance.
TVector3 radialVelocity(TVector3 p, TVector3 v, float b, TVector3, TVector3 q, float s) {
  // The vector from the force point is divided by its squared length, which leaves a push of s /
  // distance. From (0, 0.5, 0) with the point at (1, 0, 0) and s = 4 it is (-3.2, 1.6, 0). A
  // negative s turns the push into a pull.
  const TVector3 r{p.x - q.x, p.y - q.y, p.z - q.z};
  const float l2 = r.x * r.x + r.y * r.y + r.z * r.z;
  return TVector3{b * v.x + (1 - b) * s * r.x / l2, b * v.y + (1 - b) * s * r.y / l2, b * v.z + (1 - b) * s * r.z / l2};
}

TEST(ParticleForce, EachForceTypeBendsTheVelocityAsItsRuleSays) {
  struct Case {
    const char* what;
    int type;
    float strength;
    int rotationX, rotationZ;
    TVector3 forcePoint;
    // The velocity after one step, from the position after it.
    TVector3 (*expected)(TVector3 position, TVector3 velocity, float b, TVector3 force, TVector3 point, float s);
  };
  // The share of the old velocity that survives a step; the force supplies the remaining 0.1.
  const float b = 0.9f;
  const Case cases[] = {
      {"constant, straight down", 0, 2.0f, 0, 0, {},
       [](TVector3, TVector3 v, float b, TVector3 f, TVector3, float) {
         return TVector3{b * v.x + (1 - b) * f.x, b * v.y + (1 - b) * f.y, b * v.z + (1 - b) * f.z};
       }},
      {"constant, turned along +z", 0, 2.0f, 90, 0, {},
       [](TVector3, TVector3 v, float b, TVector3, TVector3, float s) {
         // Built from the strength alone and not from the system's force vector, so this case also
         // pins the direction: a force that points down by default turns to +z at 90 degrees.
         return TVector3{b * v.x, b * v.y, b * v.z + (1 - b) * s};
       }},
      {"directional, falling off", 1, 3.0f, 0, 0, {0.0f, 2.5f, 0.0f},
       [](TVector3 p, TVector3 v, float b, TVector3 f, TVector3 q, float) {
         // The force fades with the distance. Here the particle is at y 0.5 and the point at y
         // 2.5, so it is halved.
         const float l = std::hypot(p.x - q.x, p.y - q.y, p.z - q.z);
         return TVector3{b * v.x + (1 - b) * f.x / l, b * v.y + (1 - b) * f.y / l, b * v.z + (1 - b) * f.z / l};
       }},
      {"directional, at the force point", 1, 3.0f, 0, 0, {0.0f, 0.5f, 0.0f},
       [](TVector3, TVector3 v, float b, TVector3 f, TVector3, float) {
         // The distance is held to at least 0.1, so at the point itself the force is ten times its
         // strength and not infinite.
         return TVector3{b * v.x + (1 - b) * f.x / 0.1f, b * v.y + (1 - b) * f.y / 0.1f, b * v.z + (1 - b) * f.z / 0.1f};
       }},
      {"radial push", 2, 4.0f, 0, 0, {1.0f, 0.0f, 0.0f},
       radialVelocity},
      {"radial pull", 2, -4.0f, 0, 0, {1.0f, 0.0f, 0.0f},
       radialVelocity},
      {"radial, at the force point", 2, 4.0f, 0, 0, {0.0f, 0.5f, 0.0f},
       [](TVector3, TVector3 v, float b, TVector3, TVector3, float) {
         // At the force point there is no direction to push in, so the force is left out and the
         // velocity just shrinks to 0.9 of itself.
         return TVector3{b * v.x, b * v.y, b * v.z};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TParticleSettings p = straightFlight(0.5f);
    p.forceType = c.type;
    p.forceStrength = c.strength;
    p.forceRotationX = c.rotationX;
    p.forceRotationZ = c.rotationZ;
    p.forceX = c.forcePoint.x;
    p.forceY = c.forcePoint.y;
    p.forceZ = c.forcePoint.z;
    p.forceBlend = b;
    TParticleSystem system;
    load(system, p);
    const TVector3 velocity = system.getVelocity(0);
    expectNear(velocity, {0.0f, 0.5f, 0.0f}, 1e-6f);
    system.step();
    const float* v = system.getVertex(0);
    const TVector3 position{v[kX], v[kY], v[kZ]};
    // The step moves the particle with its old velocity first and bends the velocity afterwards,
    // so the force is evaluated at the new position.
    expectNear(position, {0.0f, 0.5f, 0.0f}, 1e-6f);
    const TVector3 got = system.getVelocity(0);
    for (float value : {got.x, got.y, got.z}) ASSERT_TRUE(std::isfinite(value));
    expectNear(got, c.expected(position, velocity, b, system.getForceVector(), c.forcePoint, c.strength), 1e-5f);
  }
}

TEST(ParticleLeadTime, LoadingRunsOneStepAndFortyPerSecondOfLeadTime) {
  // Two seconds make 1 + 2 x 40 = 81 steps, and a negative lead time counts as none.
  for (const auto& [seconds, steps] : {std::pair{0, 1}, {2, 81}, {-3, 1}}) {
    SCOPED_TRACE(seconds);
    TParticleSettings p;
    p.maxParticles = 1000;
    p.minLife = p.maxLife = 10000;
    TParticleSystem system;
    load(system, p, seconds);
    EXPECT_EQ(system.getLiveCount(), steps);
    // The first particle has flown every step but the one that emitted it.
    EXPECT_EQ(system.getRemainingLife(0), 10000 - (steps - 1));
  }
}

TEST(ParticleLeadTime, LeadTimesUpToTenMinutesRunWholeAndLongerOnesAreCutWithALogLine) {
  // A long-lived fog builds up over minutes; a damaged value must not keep
  // the screen loading for hours.
  constexpr int kMaxSeconds = 600;
  // Longer than the 24001 steps of the longest run, so no particle dies and the count shows how
  // many steps were taken.
  constexpr int kLife = 100000;
  for (const auto& [seconds, cut] : {std::pair{90, false}, {300, false}, {kMaxSeconds, false},
                                     {kMaxSeconds + 1, true}, {3600, true}, {INT_MAX, true}}) {
    SCOPED_TRACE(seconds);
    TParticleSettings p;
    // One particle every 64th step keeps ten minutes' worth quick to step.
    p.perTime = 1.0f / 64;
    p.maxParticles = 1000;
    p.minLife = p.maxLife = kLife;
    TParticleSystem system;
    LogCapture log;
    load(system, p, seconds);
    // The seconds are limited before the multiplication, because INT_MAX x 40 would overflow. 90 s
    // gives 3601 steps and 56 particles; 600 s gives 24001 steps and 375, well below the capacity.
    const int steps = 1 + std::min(seconds, kMaxSeconds) * 40;
    EXPECT_EQ(system.getLiveCount(), steps / 64);
    // The first particle, emitted on the 64th step, has flown every step since.
    EXPECT_EQ(system.getRemainingLife(0), kLife - (steps - 64));
    // Checks both ways: the line must appear when the time is cut and must be absent when it is
    // not.
    EXPECT_EQ(log.contains("Particle lead time of " + std::to_string(seconds) + " s cut to 600 s"), cut) << log.all();
  }
}

TEST(ParticleDepthOrder, DrawingOrderOfMaterialModeZeroIsByAscendingDepth) {
  TParticleSettings p;
  p.materialMode = 0;
  p.emitterType = 1;
  p.emitterDepth = 4.0f;
  p.perTime = 7.0f;
  p.maxParticles = 100;
  // Short lives keep particles dying and being replaced, so the depth order is disturbed between
  // steps.
  p.minLife = 3;
  p.maxLife = 20;
  TParticleSystem system;
  load(system, p);
  for (int step = 0; step < 30; ++step) {
    system.step();
    // The entries are float offsets into the vertex block and not particle numbers, so adding kZ
    // to one reaches the depth directly.
    const int* order = system.getSortedOrder();
    const float* vertices = system.getVertices();
    for (int i = 1; i < system.getLiveCount(); ++i)
      ASSERT_LE(vertices[order[i - 1] + kZ], vertices[order[i] + kZ]) << "step " << step << " place " << i;
  }
}

TEST(ParticleContainer, StepsEverySystemAndClearsThemWithTheirTextures) {
  TParticleContainer container;
  for (float perTime : {1.0f, 3.0f}) {
    TParticleSettings p;
    p.perTime = perTime;
    auto system = std::make_unique<TParticleSystem>();
    load(*system, p);
    container.append(std::move(system), std::make_unique<TSprite>());
  }
  // load() has already run one step in each system, so this second step brings them to 2 and 6
  // particles.
  EXPECT_TRUE(container.step());
  EXPECT_EQ(container.getSystems()[0]->getLiveCount(), 2);
  EXPECT_EQ(container.getSystems()[1]->getLiveCount(), 6);
  EXPECT_EQ(container.getTextures().size(), 2u);
  container.clear();
  EXPECT_TRUE(container.getSystems().empty());
  EXPECT_TRUE(container.getTextures().empty());
  // An empty container still reports success.
  EXPECT_TRUE(container.step());
}

}  // namespace
