/*
 * Turns particle records into running particle systems. Loading a container empties it, takes over
 * the camera, then walks the linked particle records in order: each is read into a plain settings
 * structure, which initialises one system and names the texture loaded beside it. The settings
 * serve only during the loading of their own system.
 */
#include "player/scene/particle_loading.h"

#include <memory>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/graphics/particle_container.h"

TParticleSettings readParticleSettings(const TDataHandle& r) {
  TParticleSettings p;
  const TFilePath& texture = r.getPath(kElemPartTexture);
  // A record without a texture path leaves the setting at its initial value, which the container
  // loading tests before it loads a picture.
  if (!texture.isEmpty()) p.texture = texture.getFullText();
  p.materialMode = r.getInt(kElemPartMaterialMode);
  p.tilesX = r.getInt(kElemPartTilesX);
  p.tilesY = r.getInt(kElemPartTilesY);
  p.renderKind = r.getInt(kElemPartType);
  p.x = r.getFloat(kElemPartXPos);
  p.y = r.getFloat(kElemPartYPos);
  p.emitterType = r.getInt(kElemPartEmitterType);
  p.emitterWidth = r.getFloat(kElemPartEmitterWidth);
  p.emitterHeight = r.getFloat(kElemPartEmitterHeight);
  p.emitterDepth = r.getFloat(kElemPartEmitterDepth);
  p.maxParticles = r.getInt(kElemPartMaxParticles);
  p.perTime = r.getFloat(kElemPartPerTime);
  p.phiX = r.getInt(kElemPartPhiX);
  p.phiY = r.getInt(kElemPartPhiY);
  p.minSize = r.getFloat(kElemPartMinSize);
  p.maxSize = r.getFloat(kElemPartMaxSize);
  p.minVelocity = r.getFloat(kElemPartMinVelocity);
  p.maxVelocity = r.getFloat(kElemPartMaxVelocity);
  p.minLife = r.getInt(kElemPartMinLife);
  p.maxLife = r.getInt(kElemPartMaxLife);
  p.minColor = r.getInt(kElemPartMinColor);
  p.maxColor = r.getInt(kElemPartMaxColor);
  p.rotationX = r.getInt(kElemPartRotationX);
  p.rotationZ = r.getInt(kElemPartRotationZ);
  p.activeStages = r.getInt(kElemPartActiveStages);
  // Relies on the ids of the four blend colours, and of their curves, being consecutive: k = 2
  // reads kElemPartBlendColor0 + 2, the third colour. Reordering those ids would silently read
  // other fields.
  for (int k = 0; k < 4; ++k) {
    p.blendColors[k] = r.getInt(kElemPartBlendColor0 + k);
    r.getFloatList(kElemPartBlendColorCurve0 + k, p.colorCurves[k]);
  }
  p.forceType = r.getInt(kElemPartForceType);
  p.forceStrength = r.getFloat(kElemPartForceStrength);
  p.forceRotationX = r.getInt(kElemPartForceRotationX);
  p.forceRotationZ = r.getInt(kElemPartForceRotationZ);
  p.forceX = r.getFloat(kElemPartForceXPos);
  p.forceY = r.getFloat(kElemPartForceYPos);
  p.forceZ = r.getFloat(kElemPartForceZPos);
  p.forceBlend = r.getFloat(kElemPartForceBlend);
  r.getFloatList(kElemPartBlendSizeCurve, p.sizeCurve);
  p.blendMaxTile = r.getInt(kElemPartBlendMaxTile);
  r.getFloatList(kElemPartBlendTilesCurve, p.tilesCurve);
  return p;
}

bool loadParticleContainer(TParticleContainer& container, const TDataHandle& record) {
  // Emptied before the check, so an empty record returns false and also leaves no systems of an
  // earlier effect behind.
  container.clear();
  if (record.isEmpty()) return false;
  container.setCamera(record.getFloat(kElemPartCameraZPos), record.getFloat(kElemPartCameraZoom));
  const int leadTime = record.getInt(kElemPartLeadTime);
  TDataList particles;
  record.getLinks(kElemParticleSystemsLinks, kSortByOrder, particles);
  for (size_t i = 0; i < particles.size(); ++i) {
    const TParticleSettings settings = readParticleSettings(particles.at(i));
    auto system = std::make_unique<TParticleSystem>();
    system->load(settings, leadTime);
    auto texture = std::make_unique<TSprite>();
    // Set before the load below, so that the sprite already has this setting when its picture is
    // read.
    texture->setDedicatedTexture(true);
    if (!settings.texture.empty()) texture->load(settings.texture.c_str());
    // System and sprite are handed over as a pair, the container taking ownership of both. A
    // system without a texture still brings a sprite, though one with nothing loaded.
    container.append(std::move(system), std::move(texture));
  }
  return true;
}
