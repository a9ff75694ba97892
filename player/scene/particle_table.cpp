#include "player/scene/particle_table.h"

#include <vector>

#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

constexpr int kParticlesFrom = 41;
constexpr int kCurvePoints = 100;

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
    {kPartMaterialMode, 2}, {kPartTilesX, 1},         {kPartTilesY, 1},          {kPartType, 1},
    {kPartEmitterType, 0},  {kPartMaxParticles, 250}, {kPartPhiX, 22},           {kPartPhiY, 22},
    {kPartMinLife, 60},     {kPartMaxLife, 60},       {kPartMinColor, 0x7F7F7F}, {kPartMaxColor, 0xFFFFFF},
    {kPartRotationX, 0},    {kPartRotationZ, 0},      {kPartActiveStages, 1},    {kPartBlendColor0, 0},
    {kPartBlendColor1, 0},  {kPartBlendColor2, 0},    {kPartBlendColor3, 0},     {kPartForceType, 0},
    {kPartForceRotationX, 0}, {kPartForceRotationZ, 0}, {kPartBlendMaxTile, -1},
};
constexpr TFloatDefault kFloatDefaults[] = {
    {kPartXPos, 0.0f},          {kPartYPos, 0.0f},          {kPartEmitterWidth, 1.0f},   {kPartEmitterHeight, 1.0f},
    {kPartEmitterDepth, 0.0f},  {kPartPerTime, 1.0f},       {kPartMinSize, 0.03f},       {kPartMaxSize, 0.3f},
    {kPartMinVelocity, 0.01f},  {kPartMaxVelocity, 0.02f},  {kPartForceStrength, 0.0f}, {kPartForceXPos, 0.0f},
    {kPartForceYPos, 0.0f},     {kPartForceZPos, 0.0f},     {kPartForceBlend, 0.999f},
};
constexpr int kZeroCurves[] = {kPartBlendColorCurve0, kPartBlendColorCurve1, kPartBlendColorCurve2,
                               kPartBlendColorCurve3, kPartBlendTilesCurve};
constexpr int kControlPoints[] = {kPartColorControlPoints0, kPartColorControlPoints1, kPartColorControlPoints2,
                                  kPartColorControlPoints3, kPartSizeControlPoints, kPartBlendTilesControlPoints};

TTableDefinition buildParticleTable() {
  TTableDefinition t = gameTable(kParticle, table::kParticles, kParticlesFrom);
  const auto add = [&t](int id, TDataKind kind) { t.addField(gameField(id, kind, kParticlesFrom)); };
  add(kPartTexture, kDataPath);
  add(kPartMaterialMode, kDataInt);
  add(kPartTilesX, kDataInt);
  add(kPartTilesY, kDataInt);
  add(kPartType, kDataInt);
  add(kPartXPos, kDataFloat);
  add(kPartYPos, kDataFloat);
  add(kPartEmitterType, kDataInt);
  add(kPartEmitterWidth, kDataFloat);
  add(kPartEmitterHeight, kDataFloat);
  add(kPartEmitterDepth, kDataFloat);
  add(kPartMaxParticles, kDataInt);
  add(kPartPerTime, kDataFloat);
  add(kPartPhiX, kDataInt);
  add(kPartPhiY, kDataInt);
  add(kPartMinSize, kDataFloat);
  add(kPartMaxSize, kDataFloat);
  add(kPartMinVelocity, kDataFloat);
  add(kPartMaxVelocity, kDataFloat);
  add(kPartMinLife, kDataInt);
  add(kPartMaxLife, kDataInt);
  add(kPartMinColor, kDataInt);
  add(kPartMaxColor, kDataInt);
  add(kPartRotationX, kDataInt);
  add(kPartRotationZ, kDataInt);
  add(kPartActiveStages, kDataInt);
  for (int id = kPartBlendColor0; id <= kPartBlendColor3; ++id) add(id, kDataInt);
  for (int id = kPartBlendColorCurve0; id <= kPartBlendColorCurve3; ++id) add(id, kDataFloatList);
  for (int id = kPartColorControlPoints0; id <= kPartColorControlPoints3; ++id) add(id, kDataIntList);
  add(kPartForceType, kDataInt);
  add(kPartForceStrength, kDataFloat);
  add(kPartForceRotationX, kDataInt);
  add(kPartForceRotationZ, kDataInt);
  add(kPartForceXPos, kDataFloat);
  add(kPartForceYPos, kDataFloat);
  add(kPartForceZPos, kDataFloat);
  add(kPartForceBlend, kDataFloat);
  add(kPartBlendSizeCurve, kDataFloatList);
  add(kPartSizeControlPoints, kDataIntList);
  add(kPartBlendMaxTile, kDataInt);
  add(kPartBlendTilesCurve, kDataFloatList);
  add(kPartBlendTilesControlPoints, kDataIntList);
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
  const std::vector<float> zeros(kCurvePoints, 0.0f);
  for (int field : kZeroCurves) particle->setFloatList(field, zeros);
  particle->setFloatList(kPartBlendSizeCurve, std::vector<float>(kCurvePoints, 1.0f));
  // The editor's curve handles: one at each end.
  std::vector<int> ends(kCurvePoints, 0);
  ends.front() = 1;
  ends.back() = 1;
  for (int field : kControlPoints) particle->setIntList(field, ends);
  return 0;
}
