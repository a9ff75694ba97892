/*
 * Defines the table of particle systems and the starting values of a new record. The default lists
 * pair field ids with values, and the creation hook walks them, so a new default usually means a
 * new list entry and no new code. Between them the lists and the hook cover the table's fields
 * except the texture, which stays unset. The curves are stored as sampled values next to the
 * control points they are edited with; readParticleSettings reads only the curves.
 */
#include "player/scene/particle_table.h"

#include <vector>

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

constexpr int kParticlesFrom = 41;
// Length of each curve and control point list that a new record gets. The two kinds of list match
// index by index.
constexpr int kCurvePoints = 100;

// A starting value for a field declared as kDataInt; float fields have their own list, because the
// two are written by different setters.
struct TIntDefault {
  int field;
  int value;
};
struct TFloatDefault {
  int field;
  float value;
};

// The defaults a new particle system gets.
constexpr TIntDefault kIntDefaults[] = {
    {kElemPartMaterialMode, 2}, {kElemPartTilesX, 1},         {kElemPartTilesY, 1},          {kElemPartType, 1},
    {kElemPartEmitterType, 0},  {kElemPartMaxParticles, 250}, {kElemPartPhiX, 22},           {kElemPartPhiY, 22},
    {kElemPartMinLife, 60},     {kElemPartMaxLife, 60},       {kElemPartMinColor, 0x7F7F7F}, {kElemPartMaxColor, 0xFFFFFF},
    {kElemPartRotationX, 0},    {kElemPartRotationZ, 0},      {kElemPartActiveStages, 1},    {kElemPartBlendColor0, 0},
    {kElemPartBlendColor1, 0},  {kElemPartBlendColor2, 0},    {kElemPartBlendColor3, 0},     {kElemPartForceType, 0},
    {kElemPartForceRotationX, 0}, {kElemPartForceRotationZ, 0}, {kElemPartBlendMaxTile, -1},
};
// The minimum and maximum pairs are separate entries, so keep each minimum at or below its maximum
// when changing one.
constexpr TFloatDefault kFloatDefaults[] = {
    {kElemPartXPos, 0.0f},          {kElemPartYPos, 0.0f},          {kElemPartEmitterWidth, 1.0f},   {kElemPartEmitterHeight, 1.0f},
    {kElemPartEmitterDepth, 0.0f},  {kElemPartPerTime, 1.0f},       {kElemPartMinSize, 0.03f},       {kElemPartMaxSize, 0.3f},
    {kElemPartMinVelocity, 0.01f},  {kElemPartMaxVelocity, 0.02f},  {kElemPartForceStrength, 0.0f}, {kElemPartForceXPos, 0.0f},
    {kElemPartForceYPos, 0.0f},     {kElemPartForceZPos, 0.0f},     {kElemPartForceBlend, 0.999f},
};
// Curves that start at zero along their whole length. The size curve is left out because it starts
// at one.
constexpr int kZeroCurves[] = {kElemPartBlendColorCurve0, kElemPartBlendColorCurve1, kElemPartBlendColorCurve2,
                               kElemPartBlendColorCurve3, kElemPartBlendTilesCurve};
constexpr int kControlPoints[] = {kElemPartColorControlPoints0, kElemPartColorControlPoints1, kElemPartColorControlPoints2,
                                  kElemPartColorControlPoints3, kElemPartSizeControlPoints, kElemPartBlendTilesControlPoints};

TTableDefinition buildParticleTable() {
  TTableDefinition t = gameTable(kElemParticle, table::kParticles, kParticlesFrom);
  // Gives each field the same first version as the table itself. A field introduced later needs
  // its own gameField call with its own version.
  const auto add = [&t](int id, TDataKind kind) { t.addField(gameField(id, kind, kParticlesFrom)); };
  add(kElemPartTexture, kDataPath);
  add(kElemPartMaterialMode, kDataInt);
  add(kElemPartTilesX, kDataInt);
  add(kElemPartTilesY, kDataInt);
  add(kElemPartType, kDataInt);
  add(kElemPartXPos, kDataFloat);
  add(kElemPartYPos, kDataFloat);
  add(kElemPartEmitterType, kDataInt);
  add(kElemPartEmitterWidth, kDataFloat);
  add(kElemPartEmitterHeight, kDataFloat);
  add(kElemPartEmitterDepth, kDataFloat);
  add(kElemPartMaxParticles, kDataInt);
  add(kElemPartPerTime, kDataFloat);
  add(kElemPartPhiX, kDataInt);
  add(kElemPartPhiY, kDataInt);
  add(kElemPartMinSize, kDataFloat);
  add(kElemPartMaxSize, kDataFloat);
  add(kElemPartMinVelocity, kDataFloat);
  add(kElemPartMaxVelocity, kDataFloat);
  add(kElemPartMinLife, kDataInt);
  add(kElemPartMaxLife, kDataInt);
  add(kElemPartMinColor, kDataInt);
  add(kElemPartMaxColor, kDataInt);
  add(kElemPartRotationX, kDataInt);
  add(kElemPartRotationZ, kDataInt);
  add(kElemPartActiveStages, kDataInt);
  // This loop and the two below count through id ranges, so the ids of each range must stay
  // consecutive and in ascending order. readParticleSettings depends on the same layout for the
  // colours and their curves.
  for (int id = kElemPartBlendColor0; id <= kElemPartBlendColor3; ++id) add(id, kDataInt);
  for (int id = kElemPartBlendColorCurve0; id <= kElemPartBlendColorCurve3; ++id) add(id, kDataFloatList);
  for (int id = kElemPartColorControlPoints0; id <= kElemPartColorControlPoints3; ++id) add(id, kDataIntList);
  add(kElemPartForceType, kDataInt);
  add(kElemPartForceStrength, kDataFloat);
  add(kElemPartForceRotationX, kDataInt);
  add(kElemPartForceRotationZ, kDataInt);
  add(kElemPartForceXPos, kDataFloat);
  add(kElemPartForceYPos, kDataFloat);
  add(kElemPartForceZPos, kDataFloat);
  add(kElemPartForceBlend, kDataFloat);
  add(kElemPartBlendSizeCurve, kDataFloatList);
  add(kElemPartSizeControlPoints, kDataIntList);
  add(kElemPartBlendMaxTile, kDataInt);
  add(kElemPartBlendTilesCurve, kDataFloatList);
  add(kElemPartBlendTilesControlPoints, kDataIntList);
  // Registered here so that creating a particle record applies the defaults.
  t.setOnCreate(initParticleDefaults);
  return t;
}

}  // namespace

const TTableDefinition& getParticleTableDefinition() {
  static const TTableDefinition definition = buildParticleTable();
  return definition;
}

int initParticleDefaults(TDataHandle* particle) {
  for (const TIntDefault& entry : kIntDefaults) particle->setInt(entry.field, entry.value);
  for (const TFloatDefault& entry : kFloatDefaults) particle->setFloat(entry.field, entry.value);
  // One list serves the five curves, each field being given the same 100 zeros.
  const std::vector<float> zeros(kCurvePoints, 0.0f);
  for (int field : kZeroCurves) particle->setFloatList(field, zeros);
  // A constant one instead of zero, the neutral value for a factor applied to a size.
  particle->setFloatList(kElemPartBlendSizeCurve, std::vector<float>(kCurvePoints, 1.0f));
  // The editor's curve handles: one at each end.
  std::vector<int> ends(kCurvePoints, 0);
  // The list holds a mark per curve sample, not positions: entries 0 and 99 become 1 and the 98
  // between them stay 0.
  ends.front() = 1;
  ends.back() = 1;
  for (int field : kControlPoints) particle->setIntList(field, ends);
  return 0;
}
